// Free-format fields: one value at the start of a text, ended by "," or ";". The IGES Global
// and Parameter Data sections and the FEMAP neutral lines are read with these.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "exchange/Exchange.h"

int FieldNotFinite = 0;

namespace {

// A number single precision keeps; others are marked for the caller and read as 0.
double Kept(double v)
{
    if (std::isfinite(v) && std::fabs(v) <= 3.4028234663852886e38)
        return v;
    FieldNotFinite = 1;
    return 0.0;
}

// Length of the text within its first FieldColumns columns.
int Span(const char* text)
{
    int n = 0;
    while (n < FieldColumns && text[n] != '\0')
        ++n;
    return n;
}

// Column of the first "," or ";" within the span, -1 when there is none.
int Delimiter(const char* text, int span)
{
    for (int i = 0; i < span; ++i)
        if (text[i] == ',' || text[i] == ';')
            return i;
    return -1;
}

// The empty field and the end of the record; 1 when the text starts with neither.
int EmptyOrEnd(const char* text, int* position, int* result)
{
    if (text[0] == ',') {
        ++*position;
        *result = 0;
        return 0;
    }
    if (text[0] == ';') {
        *result = -1;
        return 0;
    }
    return 1;
}

// Copies text[from, to) into `out` (FieldBufferSize bytes) with the exponent letter "D" of
// double-precision numbers read as "E". 0 when it is longer than `limit`.
int NumberText(const char* text, int from, int to, int limit, char* out)
{
    if (to - from > limit || to - from >= FieldBufferSize)
        return 0;
    int n = 0;
    for (int i = from; i < to; ++i)
        out[n++] = (text[i] == 'D' || text[i] == 'd') ? 'E' : text[i];
    out[n] = '\0';
    return 1;
}

// Finds the number field after the leading blanks: its first column and its delimiter's.
int NumberField(const char* text, int* first, int* delimiter)
{
    const int span = Span(text);
    int i = 0;
    while (i < span && text[i] == ' ')
        ++i;
    if (i == span)
        return 0;   // all blank
    const int d = Delimiter(text, span);
    if (d < 0)
        return 0;
    *first = i < d ? i : d;
    *delimiter = d;
    return 1;
}

} // namespace

int ParseIntField(const char* text, int32_t* value, int* position)
{
    *value = 0;
    int result = 0;
    if (!text || !EmptyOrEnd(text, position, &result))
        return text ? result : -2;
    int first = 0, d = 0;
    char number[FieldBufferSize];
    if (!NumberField(text, &first, &d) || !NumberText(text, first, d, NumberFieldLimit, number))
        return -2;
    const long v = std::strtol(number, nullptr, 10);
    *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int32_t(v);
    *position += d + 1;
    return 1;
}

int32_t NeutralLeadingInt(const char* text)
{
    const long v = std::strtol(text, nullptr, 10);
    return v > 2147483647L ? 2147483647 : v < -2147483647L ? -2147483647 : int32_t(v);
}

int32_t NeutralLineFields::Int()
{
    int32_t v = 0;
    if (Ended)
        return 0;
    const int r = ParseIntField(Line + Position, &v, &Position);
    if (r == -2) {
        v = NeutralLeadingInt(Line + Position);
        Ended = 1;
    } else if (r == -1) {
        Ended = 1;
    }
    return v;
}

double NeutralLineFields::Real()
{
    double v = 0.0;
    if (Ended)
        return 0.0;
    const int r = ParseRealField(Line + Position, &v, &Position);
    if (r == -2) {
        v = Kept(std::strtod(Line + Position, nullptr));
        Ended = 1;
    } else if (r == -1) {
        Ended = 1;
    }
    return v;
}

int ParseFloatField(const char* text, float* value, int* position)
{
    *value = 0.0f;
    int result = 0;
    if (!text || !EmptyOrEnd(text, position, &result))
        return text ? result : -2;
    int first = 0, d = 0;
    char number[FieldBufferSize];
    if (!NumberField(text, &first, &d) || !NumberText(text, first, d, NumberFieldLimit, number))
        return -2;
    *value = static_cast<float>(Kept(std::strtod(number, nullptr)));
    *position += d + 1;
    return 1;
}

int ParseRealField(const char* text, double* value, int* position)
{
    *value = 0.0;
    int result = 0;
    if (!text || !EmptyOrEnd(text, position, &result))
        return text ? result : -2;
    const int d = Delimiter(text, Span(text));
    char number[FieldBufferSize];
    if (d < 0 || !NumberText(text, 0, d, FieldBufferSize - 1, number))
        return -2;
    *value = Kept(std::strtod(number, nullptr));
    *position += d + 1;
    return 1;
}

int IgesParseHollerith(const char* text, char* string, int* position)
{
    string[0] = '\0';
    int result = 0;
    if (!text || !EmptyOrEnd(text, position, &result))
        return text ? result : -2;
    const int length = int(std::strlen(text));
    int i = 0;
    while (i < length && text[i] == ' ')
        ++i;
    auto digit = [&](int k) { return k < length && text[k] >= '0' && text[k] <= '9'; };
    int digits = 0;
    if (digit(i) && i + 1 < length && text[i + 1] == 'H')
        digits = 1;
    else if (digit(i) && digit(i + 1) && i + 2 < length && text[i + 2] == 'H')
        digits = 2;
    else
        return -2;
    const int count = digits == 1 ? text[i] - '0' : (text[i] - '0') * 10 + (text[i + 1] - '0');
    const int from = i + digits + 1;
    if (from + count > length)
        return -2;   // the count runs past the text
    std::memcpy(string, text + from, std::size_t(count));
    string[count] = '\0';
    *position += from + count + 1;
    return digits;
}
