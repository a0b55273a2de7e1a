#include "store/settings_file.h"

#include <utility>

#include "store/codepage.h"
#include "store/file_io.h"
#include "store/ini_text.h"

namespace ts {
namespace {

const char kFileName[] = "timer.ini";
const char kUnwritableEntry[] = "设置项含有不能写入设置文件的字符";
const char kUnclearEncoding[] = "无法确定设置文件是 UTF-8 还是 GBK 编码，为免把两种编码混在一个文件里，没有改动它";
const char kCutUtf16[] = "设置文件的 UTF-16 文字不完整（字节数为奇数），为免损坏，没有改动它";
const char kBusy[] = "另一个程序正在写入设置文件，等了 5 秒仍未写完，这次没有改动它，请再试一次";
const char kZeroBytes[] =
    "设置文件含有零字节，像是没有字节顺序标记的 UTF-16，却没有 [关机]、[重启] 或 [睡眠] 一节，无法确定编码，为免把两种编码混在一个文件里，没有改动它";

// A name or value in the form the file's text holds.
std::string InFileForm(const std::string& utf8, FileEncoding encoding) {
    return encoding == FileEncoding::Gbk ? Utf8ToGbk(utf8) : utf8;
}

enum class Attempt { Written, Failed, InUse };

// One read, change and replace, under the writer's lock.
Attempt WriteOnce(const std::string& path, const std::string& section, const IniEntries& entries,
                  std::string* errorReason, const IniEntries* expected, bool* changedUnderneath) {
    auto fail = [errorReason](const std::string& reason) {
        if (errorReason) *errorReason = reason;
        return Attempt::Failed;
    };
    std::string old;
    const FileRead read = ReadWholeFile(path, &old);
    if (read == FileRead::InUse) return Attempt::InUse;
    // A file that exists but cannot be read must not be replaced by one built from nothing.
    if (read == FileRead::Failed) return fail(LastSystemErrorText());
    // Every save clears what interrupted ones left, even one that finds nothing to change.
    RemoveLeftoverTemporaries(path);
    SettingsText file = DecodeSettingsFile(std::move(old));
    if (file.refusal == SaveRefusal::UnclearEncoding) return fail(kUnclearEncoding);
    if (file.refusal == SaveRefusal::CutUtf16) return fail(kCutUtf16);
    if (file.refusal == SaveRefusal::ZeroBytes) return fail(kZeroBytes);
    if (expected) {
        const IniReader reader(file.text, CharsOf(file.encoding));
        for (const auto& [key, value] : *expected) {
            std::string there = reader.Get(InFileForm(section, file.encoding), InFileForm(key, file.encoding));
            if (file.encoding == FileEncoding::Gbk) there = GbkToUtf8(there);
            if (there == value) continue;
            if (changedUnderneath) *changedUnderneath = true;
            return fail(std::string());
        }
    }
    IniEntries converted;
    converted.reserve(entries.size());
    for (const auto& entry : entries) {
        converted.emplace_back(InFileForm(entry.first, file.encoding), InFileForm(entry.second, file.encoding));
    }
    std::optional<std::string> changed =
        IniSetValues(file.text, InFileForm(section, file.encoding), converted, CharsOf(file.encoding));
    if (!changed) return fail(kUnwritableEntry);
    // Every value already in place: leave the file alone, as the profile functions do.
    if (*changed == file.text) return Attempt::Written;
    bool inUse = false;
    if (SaveWholeFile(path, EncodeSettingsFile(*changed, file.encoding), errorReason, &inUse)) return Attempt::Written;
    return inUse ? Attempt::InUse : Attempt::Failed;
}

bool WriteEntries(const std::string& path, const std::string& section, const IniEntries& entries,
                  std::string* errorReason, const IniEntries* expected = nullptr, bool* changedUnderneath = nullptr) {
    // Read, change and replace under one lock, so no other writer's change falls between; again, from
    // the read, while another program holds the file and the writer's time lasts.
    FileWriteLock lock(path);
    if (lock.Held()) {
        do {
            const Attempt attempt = WriteOnce(path, section, entries, errorReason, expected, changedUnderneath);
            if (attempt != Attempt::InUse) return attempt == Attempt::Written;
        } while (lock.WaitWhileInUse());
    }
    if (errorReason) *errorReason = kBusy;
    return false;
}

}  // namespace

std::string SettingsFilePath(const std::string& exeDir) {
    // A drive root already ends in a separator (C:\).
    if (!exeDir.empty() && exeDir.back() == '\\') return exeDir + kFileName;
    return exeDir + "\\" + kFileName;
}

namespace {

SettingsText ReadSettingsText(const std::string& path) {
    std::string bytes;
    if (ReadWholeFile(path, &bytes) != FileRead::Read) return SettingsText();
    return DecodeSettingsFile(std::move(bytes));
}

}  // namespace

SettingsSnapshot::SettingsSnapshot(const std::string& path)
    : file_(ReadSettingsText(path)), reader_(file_.text, CharsOf(file_.encoding)) {}

std::string SettingsSnapshot::Get(const std::string& section, const std::string& key) const {
    const FileEncoding encoding = file_.encoding;
    std::string value = reader_.Get(InFileForm(section, encoding), InFileForm(key, encoding));
    return encoding == FileEncoding::Gbk ? GbkToUtf8(value) : value;
}

std::string GetIniString(const std::string& path, const std::string& section, const std::string& key) {
    return SettingsSnapshot(path).Get(section, key);
}

std::int16_t WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                            const std::string& value) {
    return WriteEntries(path, section, IniEntries{{key, value}}, nullptr) ? 1 : 0;
}

bool WriteIniSection(const std::string& path, const std::string& section,
                     const std::vector<std::pair<std::string, std::string>>& keysInOrder, std::string* errorReason,
                     const std::vector<std::pair<std::string, std::string>>* expected, bool* changed) {
    if (changed) *changed = false;
    return WriteEntries(path, section, keysInOrder, errorReason, expected, changed);
}

}  // namespace ts
