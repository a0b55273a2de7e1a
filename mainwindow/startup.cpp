#include "mainwindow/startup.h"

#include <vector>

#include "common/text.h"
#include "schedule/minutes_from_now.h"

namespace ts {

namespace {

// The words as every Windows program reads its arguments (CommandLineToArgvW's rules), so a script's
// quoting means what it means elsewhere: double quotes hold blanks inside a word and are not part of it,
// backslashes before a quote halve and a lone one makes the quote a character; outside quotes a blank, a
// tab or the ideographic space parts words.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\\') {
            std::size_t n = 0;
            while (i < text.size() && text[i] == '\\') {
                ++n;
                ++i;
            }
            const bool beforeQuote = i < text.size() && text[i] == '"';
            word.append(beforeQuote ? n / 2 : n, '\\');
            if (beforeQuote && n % 2 == 1) {
                word += '"';
                ++i;
            }
            inWord = true;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
            ++i;
        } else if (!quoted && (c == ' ' || c == '\t' || HalfWidthAt(text, i) == ' ')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            i += (c == ' ' || c == '\t') ? 1 : 3;
        } else {
            word += c;
            inWord = true;
            ++i;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

bool ActionOfSwitch(const std::string& word, MinutesCommand& command) {
    if (word == "/关机" || SameIgnoringCase(word, "/shutdown")) {
        command.action = PowerAction::Shutdown;
        return true;
    }
    if (word == "/重启" || SameIgnoringCase(word, "/restart")) {
        command.action = PowerAction::Restart;
        return true;
    }
    if (word == "/睡眠" || SameIgnoringCase(word, "/sleep")) {
        command.action = PowerAction::Sleep;
        command.hibernate = false;
        return true;
    }
    if (word == "/休眠" || SameIgnoringCase(word, "/hibernate")) {
        command.action = PowerAction::Sleep;
        command.hibernate = true;
        return true;
    }
    return false;
}

// The word's value when it is all digits, ASCII or full-width; -1 otherwise. Large values stop growing
// once out of range, so no number of digits overflows.
long DigitsValue(const std::string& word) {
    constexpr long kCap = 1000000;
    long value = 0;
    std::size_t i = 0;
    if (word.empty()) return -1;
    while (i < word.size()) {
        const char half = HalfWidthAt(word, i);
        const char c = half ? half : word[i];
        if (c < '0' || c > '9') return -1;
        i += half ? 3 : 1;
        value = value * 10 + (c - '0');
        if (value > kCap) value = kCap;
    }
    return value;
}

}  // namespace

std::string ArgumentText(const std::string& commandLine) {
    std::size_t i = 0;
    // The program path is quoted or ends at the first blank or tab, as Windows itself splits it.
    if (i < commandLine.size() && commandLine[i] == '"') {
        std::size_t close = commandLine.find('"', 1);
        i = close == std::string::npos ? commandLine.size() : close + 1;
    } else {
        while (i < commandLine.size() && commandLine[i] != ' ' && commandLine[i] != '\t') ++i;
    }
    while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
    return commandLine.substr(i);
}

bool StartsHidden(const std::string& argumentText) { return argumentText == "/s"; }

MinutesCommand ReadMinutesCommand(const std::string& argumentText) {
    MinutesCommand command;
    const std::vector<std::string> words = Words(argumentText);
    if (words.empty() || !ActionOfSwitch(words[0], command)) return command;
    command.kind = MinutesCommand::Kind::Refused;
    if (words.size() < 2) {
        command.problem = "没有写分钟数。";
        return command;
    }
    if (words.size() > 2) {
        std::string extra;
        for (std::size_t i = 2; i < words.size(); ++i) extra += (i > 2 ? " " : "") + words[i];
        command.problem = "分钟数后面多了“" + extra + "”。";
        return command;
    }
    const long minutes = DigitsValue(words[1]);
    if (minutes < kFewestMinutesFromNow || minutes > kMostMinutesFromNow) {
        command.problem = "“" + words[1] + "”不是 1 到 1440 之间的整数。";
        return command;
    }
    command.kind = MinutesCommand::Kind::Set;
    command.minutes = static_cast<int>(minutes);
    return command;
}

}  // namespace ts
