#!/usr/bin/env python3
"""Writes docs/COMMANDS.md (every command keyword with the operands its executor asks for) and
docs/MENUS.md (every menu-bar command with its id) from the sources, so the tables follow the
code: python3 scripts/command-tables.py"""
import glob
import os
import re

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
os.chdir(top)
sources = {}
for f in sorted(glob.glob('**/*.cpp', recursive=True)):
    if f.split('/')[0] in ('build', 'build-asan', 'build-fuzz', 'tests', 'bench'):
        continue
    sources[f] = open(f, errors='replace').read()


def body_of(name):
    """The body of the function `name`, and its file."""
    pattern = re.compile(r'\n(?:static\s+)?(?:int|void|float)\s+' + re.escape(name) + r'\s*\([^;{)]*\)\s*\{')
    for f, s in sources.items():
        m = pattern.search(s)
        if not m:
            continue
        depth, j = 1, m.end()
        while depth and j < len(s):
            depth += {'{': 1, '}': -1}.get(s[j], 0)
            j += 1
        return f, s[m.end():j]
    return None, ''


GETTER = re.compile(r'Get([A-Z][A-Za-z]*?)(?:Arg)?\s*\(')
KIND = {'Int': 'integer', 'Float': 'number', 'String': 'text', 'Triple': 'x, y, z',
        'KeyPoint': 'x, y, z', 'ViewPoint': 'x, y, z'}


def call_args(text, start):
    depth, j = 1, start
    while depth and j < len(text):
        depth += {'(': 1, ')': -1}.get(text[j], 0)
        j += 1
    return text[start:j - 1]


def operands(body, seen, depth=0):
    found = []
    # Getter calls in order, and the calls of helpers of the same program (one level down).
    for m in re.finditer(r'\b([A-Z][A-Za-z0-9_]*)\s*\(', body):
        name = m.group(1)
        g = GETTER.match(body, m.start())
        if g:
            args = call_args(body, g.end())
            texts = [t.strip() for t in re.findall(r'"((?:[^"\\]|\\.)*)"', args)]
            if texts or g.group(1) in KIND:
                label = max(texts, key=len) if texts else 'point'
                kind = KIND.get(g.group(1))
                if not kind:
                    kind = 'integer' if re.search(r'Index|Number|Id|Int|Count', g.group(1)) else 'value'
                found.append('%s (%s)' % (label, kind))
                continue
        if depth < 2 and name not in seen and not name.startswith('Get'):
            seen.add(name)
            _, b = body_of(name)
            if b:
                found += operands(b, seen, depth + 1)
    return found


disp = sources['shell/Dispatcher.cpp']
rows = re.findall(r'\{"([A-Z0-9_]+)",\s*(\d+),\s*"([A-Za-z0-9_]+)"', disp)
out = ['# Command keywords', '',
       'Every keyword the command line takes (Command Mode, `command` script lines, journals), in the',
       "order they are matched, with the operands its command asks for, in order. Operands are",
       'separated by commas or blanks; one left out is asked for in a small dialog (headless: from the',
       'script\'s `answer` lines), and the journal gets the complete line. A keyword matched by its',
       'first n characters takes any word that begins so. "none on the line": the command takes no',
       'operands, or works by picks on the screen or through its own dialog. Written by',
       '`python3 scripts/command-tables.py` from the sources.', '',
       '| keyword | match | operands |', '|---|---|---|']
for kw, n, ex in rows:
    f, b = body_of(ex)
    ops = operands(b, {ex}) if b else []
    match = 'whole word' if n == '0' else 'first %s characters' % n
    out.append('| `%s` | %s | %s |' % (kw, match, '; '.join(ops) if ops else 'none on the line'))
open('docs/COMMANDS.md', 'w').write('\n'.join(out) + '\n')

# The menu bar: shell/MenuBar.cpp's head and tail around the Analysis menu of analysis/.
def items(file, array):
    s = sources[file]
    m = re.search(re.escape(array) + r'\[\]\s*=\s*\{(.*?)\n\};', s, re.S)
    return re.findall(r'\{(\d),\s*(\d+),\s*"((?:[^"\\]|\\.)*)",\s*([A-Za-z0-9_:]+)\}', m.group(1))


bar = items('shell/MenuBar.cpp', 'BarHead') + items('analysis/AnalysisMenu.cpp', 'AnalysisMenuBarItems') + \
    items('shell/MenuBar.cpp', 'BarTail')
out = ['# Menu-bar commands', '',
       'Every command of the menu bar with its id, as a `menu <id>` script line chooses it. Written by',
       '`python3 scripts/command-tables.py` from the sources.', '', '| id | menu path |', '|---|---|']
path = []
for level, ident, text, flags in bar:
    level = int(level)
    text = text.replace('&', '')
    if flags != '0' or not text:
        continue
    path = path[:level] + [text]
    if ident != '0':
        out.append('| %s | %s |' % (ident, ' > '.join(path)))
open('docs/MENUS.md', 'w').write('\n'.join(out) + '\n')
