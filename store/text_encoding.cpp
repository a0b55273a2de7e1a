#include "store/text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace ts {
namespace {

const char kUtf8Mark[] = "\xEF\xBB\xBF";
const char kUtf16LeMark[] = "\xFF\xFE";
const char kUtf16BeMark[] = "\xFE\xFF";

// The program's section names in UTF-8 and in code page 936: 关机, 重启, 睡眠.
const char kShutdownSection[] = "\xE5\x85\xB3\xE6\x9C\xBA";
const char kRestartSection[] = "\xE9\x87\x8D\xE5\x90\xAF";
const char kSleepSection[] = "\xE7\x9D\xA1\xE7\x9C\xA0";
const char kShutdownSectionGbk[] = "\xB9\xD8\xBB\xFA";
const char kRestartSectionGbk[] = "\xD6\xD8\xC6\xF4";
const char kSleepSectionGbk[] = "\xCB\xAF\xC3\xDF";

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsHighSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Code units from `count` units of bytes in the given byte order.
template <typename Unit>
std::string DecodeUtf16(std::size_t count, Unit unit) {
    std::string out;
    out.reserve(count + count / 2);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t u = unit(i);
        if (IsHighSurrogate(u) && i + 1 < count && IsLowSurrogate(unit(i + 1))) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

// The UTF-8 text of the bytes from `offset` on as UTF-16 units; a last odd byte is left out.
std::string DecodeUtf16Bytes(const std::string& bytes, std::size_t offset, bool littleEndian) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
    return DecodeUtf16((bytes.size() - offset) / 2, [p, littleEndian](std::size_t i) {
        std::uint32_t first = p[2 * i];
        std::uint32_t second = p[2 * i + 1];
        return littleEndian ? first | (second << 8) : (first << 8) | second;
    });
}

bool HasOurSection(const std::string& text, IniChars chars) {
    if (chars == IniChars::Gbk) return IniHasSection(text, {kShutdownSectionGbk, kRestartSectionGbk, kSleepSectionGbk}, chars);
    return IniHasSection(text, {kShutdownSection, kRestartSection, kSleepSection}, chars);
}

// The code point of the UTF-8 sequence at `i` and its length; lone surrogates are accepted here (they
// stand for themselves in text decoded from UTF-16), anything else malformed is U+FFFD for one byte.
std::uint32_t NextCodePoint(const std::string& s, std::size_t i, std::size_t* length) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    *length = 1;
    if (c < 0x80) return c;
    std::size_t n = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, code = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, code = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, code = c & 0x07, least = 0x10000;
    } else {
        return 0xFFFD;
    }
    if (i + n > s.size()) return 0xFFFD;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if (!IsContinuation(d)) return 0xFFFD;
        code = (code << 6) | (d & 0x3F);
    }
    if (code < least || code > 0x10FFFF) return 0xFFFD;
    *length = n;
    return code;
}

// Zero bytes as UTF-16 has them: two ASCII characters in a row, each with its zero byte, in either byte
// order. A stray zero byte in other text does not look so.
bool LooksLikeUtf16(const std::string& bytes) {
    auto ascii = [&bytes](std::size_t i) { return bytes[i] != '\0' && static_cast<unsigned char>(bytes[i]) < 0x80; };
    for (std::size_t i = 0; i + 3 < bytes.size(); ++i) {
        if (ascii(i) && bytes[i + 1] == '\0' && ascii(i + 2) && bytes[i + 3] == '\0') return true;
        if (bytes[i] == '\0' && ascii(i + 1) && bytes[i + 2] == '\0' && ascii(i + 3)) return true;
    }
    return false;
}

// A line that is UTF-8 beyond doubt: every byte beyond ASCII in it is UTF-8, and one character at least
// takes three bytes or four, as every Chinese one does. A line of code page 936 seldom reads so: one of its
// characters passes for a UTF-8 character of two bytes about once in nine, for part of one of three
// hardly ever; so lines of two-byte characters alone do not count.
bool HasUtf8Line(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        bool valid = true;
        bool wide = false;
        for (std::size_t i = start; i < end && valid;) {
            std::size_t length = 1;
            const std::uint32_t code = NextCodePoint(text, i, &length);
            valid = !(code == 0xFFFD && length == 1) && !(code >= 0xD800 && code <= 0xDFFF);
            wide |= length >= 3;
            i += length;
        }
        if (valid && wide) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

IniChars CharsOf(FileEncoding encoding) { return encoding == FileEncoding::Gbk ? IniChars::Gbk : IniChars::Utf8; }

bool IsValidUtf8(const std::string& bytes) {
    std::size_t i = 0;
    const std::size_t size = bytes.size();
    while (i < size) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = NextCodePoint(bytes, i, &length);
        if (code == 0xFFFD && length == 1) return false;
        if (code >= 0xD800 && code <= 0xDFFF) return false;
        i += length;
    }
    return true;
}

std::u16string Utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 0;
        std::uint32_t code = NextCodePoint(utf8, i, &length);
        i += length;
        if (code >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& utf16) {
    return DecodeUtf16(utf16.size(), [&](std::size_t i) { return static_cast<std::uint32_t>(utf16[i]); });
}

SettingsText DecodeSettingsFile(std::string bytes) {
    SettingsText file;
    if (StartsWith(bytes, kUtf8Mark)) {
        // Kept as it is, even where it is not well-formed UTF-8: only lines the program sets change.
        file.encoding = FileEncoding::Utf8Mark;
        file.text = bytes.substr(3);
        return file;
    }
    const bool littleEndian = StartsWith(bytes, kUtf16LeMark);
    if (littleEndian || StartsWith(bytes, kUtf16BeMark)) {
        file.encoding = littleEndian ? FileEncoding::Utf16LeMark : FileEncoding::Utf16BeMark;
        file.text = DecodeUtf16Bytes(bytes, 2, littleEndian);
        if (bytes.size() % 2 != 0) file.refusal = SaveRefusal::CutUtf16;
        return file;
    }
    // Without a mark, UTF-16 shows by the zero bytes of its ASCII characters; the section names decide
    // the byte order, and keep a code page 936 file with a stray zero byte from being taken for it.
    const bool zeroBytes = bytes.find('\0') != std::string::npos;
    if (zeroBytes) {
        for (bool little : {true, false}) {
            std::string text = DecodeUtf16Bytes(bytes, 0, little);
            if (!HasOurSection(text, IniChars::Utf8)) continue;
            file.encoding = little ? FileEncoding::Utf16Le : FileEncoding::Utf16Be;
            file.text = std::move(text);
            if (bytes.size() % 2 != 0) file.refusal = SaveRefusal::CutUtf16;
            return file;
        }
    }
    file.text = std::move(bytes);
    // UTF-16 of other sections only, perhaps with a section of ours in another encoding after it: a file
    // of two encodings already, which a save must not add to.
    if (zeroBytes && LooksLikeUtf16(file.text)) {
        file.refusal = SaveRefusal::ZeroBytes;
        return file;
    }
    bool ascii = true;
    for (char c : file.text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii) {
        const bool utf8Names = HasOurSection(file.text, IniChars::Utf8);
        const bool valid = IsValidUtf8(file.text);
        if (valid && utf8Names) {
            file.encoding = FileEncoding::Utf8;
            return file;
        }
        if (valid || utf8Names || HasUtf8Line(file.text)) {
            // Either way a GBK section written into it would make a file of two encodings, or add to one:
            // UTF-8 alone, UTF-8 section names among other bytes, or a line of UTF-8 among them.
            file.refusal = SaveRefusal::UnclearEncoding;
            return file;
        }
    }
    // Perhaps UTF-16 of other sections only: a GBK section added to it would mix the two.
    if (zeroBytes && !HasOurSection(file.text, IniChars::Gbk)) file.refusal = SaveRefusal::ZeroBytes;
    return file;
}

std::string EncodeSettingsFile(const std::string& text, FileEncoding encoding) {
    switch (encoding) {
    case FileEncoding::Gbk:
    case FileEncoding::Utf8:
        return text;
    case FileEncoding::Utf8Mark:
        return kUtf8Mark + text;
    case FileEncoding::Utf16LeMark:
    case FileEncoding::Utf16BeMark:
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be:
        break;
    }
    const bool littleEndian = encoding == FileEncoding::Utf16LeMark || encoding == FileEncoding::Utf16Le;
    const bool marked = encoding == FileEncoding::Utf16LeMark || encoding == FileEncoding::Utf16BeMark;
    std::u16string units = Utf8ToUtf16(text);
    std::string out = !marked ? "" : littleEndian ? kUtf16LeMark : kUtf16BeMark;
    out.reserve(2 + 2 * units.size());
    for (char16_t u : units) {
        const char low = static_cast<char>(u & 0xFF);
        const char high = static_cast<char>(u >> 8);
        out += littleEndian ? low : high;
        out += littleEndian ? high : low;
    }
    return out;
}

}  // namespace ts
