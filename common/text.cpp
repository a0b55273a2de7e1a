#include "common/text.h"

namespace ts {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t Utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) {
        if (!IsContinuation(c)) ++n;
    }
    return n;
}

std::string Utf8Left(const std::string& s, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
            if (chars == count) return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

std::string PadOrCut(const std::string& s, std::size_t width) {
    std::string out = Utf8Left(s, width);
    std::size_t len = Utf8Length(out);
    if (len < width) out.append(width - len, ' ');
    return out;
}

std::string TrimBlanks(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

char HalfWidthAt(const std::string& text, std::size_t i) {
    if (i + 3 > text.size()) return 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    if (byte(0) == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) return ' ';  // U+3000
    if (byte(0) != 0xEF || byte(1) != 0xBC) return 0;
    const unsigned char last = byte(2);
    if (last >= 0x90 && last <= 0x99) return static_cast<char>('0' + (last - 0x90));  // U+FF10..U+FF19
    if (last == 0x8B) return '+';                                                       // U+FF0B
    if (last == 0x8D) return '-';                                                       // U+FF0D
    if (last == 0x8E) return '.';                                                       // U+FF0E
    return 0;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

}  // namespace ts
