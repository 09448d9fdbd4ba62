// Copying and printing the result list: the visible page's table (header texts and cell texts
// as listed) as tab-separated text on the clipboard, or in fixed columns on printed pages with
// the title and the page number on every page. Printing composes its pages on a thread of its
// own from a snapshot of the table taken before the job starts.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ScreenImage.h"
#include "listings/Listings.h"
#include "shell/Messages.h"

namespace {

struct TitleRow {
    int ListId;
    const char* Clipboard;
    const char* Print;
};
// Pages without a clipboard title of their own copy under their print title, written as the
// other clipboard titles are.
const TitleRow Titles[] = {
    {1102, "QZAnalyzer Results: Node Coordinates", "QZ Analyzer Results: Node Coordinates"},
    {1122, "QZAnalyzer Static Analysis Results: Stresses", "QZ Analyzer Static Analysis Results: Stresses"},
    {1142, "QZAnalyzer Static Analysis Results: Displacements",
     "QZ Analyzer Static Analysis Results: Displacements"},
    {1422, "QZAnalyzer Static Analysis Results: Beam Stress", "QZ Analyzer Static Analysis Results: Beam Stress"},
    {1162, "QZAnalyzer Buckling Analysis Results: Mode Shapes", "QZ Analyzer Buckling Analysis Results: Mode Shapes"},
    {1182, "QZAnalyzer Buckling Analysis Results: Critical Loads",
     "QZ Analyzer Buckling Analysis Results: Critical Loads"},
    {1202, "QZAnalyzer Frequency Analysis Results: Mode Shapes",
     "QZ Analyzer Frequency Analysis Results: Mode Shapes"},
    {1222, "QZAnalyzer Frequency Analysis Results: Frequencies",
     "QZ Analyzer Frequency Analysis Results: Frequencies"},
    {1242, "QZAnalyzer Dynamic Analysis Results: Displacements",
     "QZ Analyzer Dynamic Analysis Results: Displacements"},
    {1262, "QZAnalyzer Dynamic Analysis Results: Velocities", "QZ Analyzer Dynamic Analysis Results: Velocities"},
    {1282, "QZAnalyzer Dynamic Analysis Results: Accelerations",
     "QZ Analyzer Dynamic Analysis Results: Accelerations"},
    {1302, "QZAnalyzer Thermal Analysis Results: Temperatures", "QZ Analyzer Thermal Analysis Results: Temperatures"},
    {1322, "QZAnalyzer Seepage Analysis Results: Pressure Heads",
     "QZ Analyzer Seepage Analysis Results: Pressure Heads"},
    {1342, "QZAnalyzer Electric Analysis Results: Voltages", "QZ Analyzer Electric Analysis Results: Voltages"},
    {1362, "QZAnalyzer Nonlinear Analysis Results: Stresses", "QZ Analyzer Nonlinear Analysis Results: Stresses"},
    {1382, "QZAnalyzer Nonlinear Analysis Results: Displacements",
     "QZ Analyzer Nonlinear Analysis Results: Displacements"},
};

const TitleRow* TitleOf(int listId)
{
    for (const TitleRow& t : Titles)
        if (t.ListId == listId) return &t;
    return nullptr;
}

// A cell or header text as the table gives it, at most 80 characters.
std::string Bounded(const std::string& s) { return s.size() > 80 ? s.substr(0, 80) : s; }

std::string Padded(const std::string& s, size_t width)
{
    std::string out = s;
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

} // namespace

const char* ResultPrintTitle(int listId)
{
    const TitleRow* t = TitleOf(listId);
    return t ? t->Print : "";
}

const char* ResultClipboardTitle(int listId)
{
    const TitleRow* t = TitleOf(listId);
    return t ? t->Clipboard : "";
}

int TakeResultTable(ui::WindowId w, int base, ResultTableSnapshot* table)
{
    if (!table || !base) return 0;
    const int list = base + PageList;
    table->Title = ResultPrintTitle(list);
    table->Headers.clear();
    table->Rows.clear();
    const int columns = std::min(ui::ListColumnCount(w, list), 10);
    for (int c = 0; c < columns; ++c) table->Headers.push_back(Bounded(ui::ListColumnTitle(w, list, c)));
    const int rows = ui::ItemCount(w, list);
    table->Rows.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < columns; ++c) cells.push_back(Bounded(ui::ListCell(w, list, r, c)));
        table->Rows.push_back(std::move(cells));
    }
    return 1;
}

int CopyResultList(ui::WindowId w, std::string* out)
{
    const int base = VisibleResultPage(w);
    if (!base) return 0;
    const int list = base + PageList;
    const int n = ui::ItemCount(w, list);
    // A growable text: a row may hold eight cells of 80 characters.
    std::string text = ResultClipboardTitle(list);
    text += "\r\n\r\n";
    const int columns = ui::ListColumnCount(w, list);
    for (int c = 0; c < columns; ++c) {
        const std::string h = Bounded(ui::ListColumnTitle(w, list, c));
        text += h;
        if (c == 0) text += h == "Warning" ? " \t  \t" : " \t ";
        else text += h.size() < 8 ? "         \t " : " \t ";
    }
    text += "\r\n";
    ProgressStart(n, 5);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < columns; ++c) {
            text += Bounded(ui::ListCell(w, list, r, c));
            text += c + 1 < columns ? " \t" : "\r\n";
        }
        ProgressStep();
    }
    ProgressEnd();
    const int placed = ui::SetClipboardText(text);
    char line[96];
    if (placed) std::snprintf(line, sizeof line, "Data saved in the clipboard (%d) rows", n);
    else std::snprintf(line, sizeof line, "The clipboard is not available: the %d rows were not saved", n);
    PrintMessage(line);
    if (out) *out = text;
    return placed;
}

std::vector<std::vector<std::string>> ResultTablePages(const ResultTableSnapshot& t, int H, int h)
{
    std::vector<std::vector<std::string>> pages;
    if (H < 600) H = 600;
    if (h < 1) h = 1;
    const int line = h * 9 / 8;
    const int y0 = H / 40;
    const int warning = !t.Headers.empty() && t.Headers[0] == "Warning";
    // Fixed columns in characters: a value "-1.2345e+001 " is 13, the node column of the
    // headers "12345678   " 11 and of the rows "12345678  " 10; a warning's first column two values.
    const size_t wv = 13, wh = warning ? 2 * wv : 11, wr = warning ? 2 * wv : 10;
    auto compose = [](const std::vector<std::string>& cells, size_t first, size_t other) {
        std::string s;
        for (size_t c = 0; c < cells.size(); ++c) {
            const size_t width = c == 0 ? first : other;
            s += c + 1 < cells.size() ? Padded(cells[c], width) : cells[c];
        }
        return s;
    };
    std::vector<std::string> page;
    int y = y0, number = 1, pending = 1;
    for (const std::vector<std::string>& row : t.Rows) {
        if (pending) {
            char header[160];
            std::snprintf(header, sizeof header, "%s Page %2d", Padded(t.Title, 70).c_str(), number);
            page.push_back(header);
            page.push_back(compose(t.Headers, wh, wv));
            y += 2 * line;
            pending = 0;
        }
        page.push_back(compose(row, wr, wv));
        y += line;
        if (y >= 39 * H / 40) {
            pages.push_back(std::move(page));
            page.clear();
            ++number;
            y = y0;
            pending = 1;
        }
    }
    // The last page (an empty table prints one empty page).
    if (!page.empty() || pages.empty()) pages.push_back(std::move(page));
    return pages;
}

int PrintResultListThread(ui::WindowId w)
{
    if (PrintJobRunning()) {
        ui::ShowMessageBox(w, "Printer Message", "A print job is running; wait for it to end.", ui::BoxOk,
                           ui::IconInfo);
        return 0;
    }
    ui::PrintSetup setup;
    if (!ui::AskPrint(w, "Print", &setup)) return 0;
    // The snapshot the job prints from: the job's thread never reads the dialog.
    auto table = std::make_shared<ResultTableSnapshot>();
    TakeResultTable(w, VisibleResultPage(w), table.get());
    const int H = setup.pageHeight;
    // The printer's default font: 12 points at the printer's resolution.
    const int h = std::max(1, (setup.dotsPerInch > 0 ? setup.dotsPerInch : 300) * 12 / 72);
    return RunPrintJob(w, setup, "QZ Analyzer Result Printing", [table, H, h](PrintJobQueue& queue) {
        for (std::vector<std::string>& lines : ResultTablePages(*table, H, h)) {
            PrintJobPage page;
            page.Lines = std::move(lines);
            if (!queue.Push(std::move(page))) return;
        }
    });
}
