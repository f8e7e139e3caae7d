#pragma once

// Text forms of the values vantrelctl commands take and print. Every parser throws UsageError
// with a message naming the argument (`what`), so bad input is refused before anything is sent.

#include "protocol/global_setting_records.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::cli {

// The largest delay or time any command takes, in milliseconds: the 15 bits of a macro action's
// delay, kept for the advanced key times too so that one bound holds everywhere. And the largest
// value of a 16-bit field (key codes, sleep minutes).
inline constexpr int kMaxDelayMs = 32767;
inline constexpr int kMaxWordValue = 0xFFFF;

// Throws UsageError with `text`.
[[noreturn]] void refuse(const QString& text);

// A command's own arguments: positional words and "--name VALUE" options. Only words starting
// with "--" are options, so "-1" stays a (refused) value rather than an unknown option.
class CommandArgs {
public:
    // `options` lists every option the command accepts; each takes one value.
    CommandArgs(const QStringList& args, const std::vector<const char*>& options);

    int count() const { return int(m_positional.size()); }
    const QString& at(int index) const { return m_positional.at(index); }
    // Throws unless the number of positional words lies within [min, max].
    void requireCount(int min, int max) const;

    bool has(const char* option) const { return value(option).has_value(); }
    std::optional<QString> value(const char* option) const;
    // Throws when the option is missing.
    QString required(const char* option) const;

private:
    QStringList m_positional;
    std::vector<std::pair<QString, QString>> m_options;
};

// Removes every `flag` (an option without a value, e.g. "--yes") from `args`; yields whether it
// was there.
bool takeFlag(QStringList& args, QLatin1String flag);

struct KeyPosition {
    int row = 0;
    int col = 0;

    bool operator==(const KeyPosition&) const = default;
};

// "ROW-COL" on the 6 x 21 key grid, e.g. "2-5".
KeyPosition parsePosition(const QString& text, const QString& what = QStringLiteral("position"));
QString formatPosition(int row, int col);

// A whole number within [min, max], decimal or 0x-hexadecimal.
int parseInteger(const QString& text, const QString& what, int min, int max);
// A key code: decimal or 0x-hexadecimal, 0-65535.
int parseKeyCode(const QString& text, const QString& what = QStringLiteral("key code"));
// Milliseconds as a whole decimal number, 0 to `max`.
int parseMilliseconds(const QString& text, const QString& what, int max);
// Millimetres as a decimal number from 0 to 65.535 with at most three decimals (the keyboard
// counts whole micrometres).
double parseMillimetres(const QString& text, const QString& what);
// A key layer 0-3.
int parseLayer(const QString& text);
// A profile counted from 1 as the user sees it, as its slot (1 is ConfigSlot::Config1 ...).
enums::ConfigSlot parseProfile(const QString& text);
// The profile number counted from 1 of a `ConfigSlot` value.
int profileNumber(int slotValue);
int profileNumber(enums::ConfigSlot slot);
// "win" or "mac" (any case).
enums::SystemType parseSystem(const QString& text);
// "RRGGBB", with or without a leading '#'.
ShellColor parseColor(const QString& text);

// Exactly `count` comma-separated items (empty items refused).
QStringList splitList(const QString& text, int count, const QString& what);
// One or more comma-separated items (empty items refused).
QStringList splitList(const QString& text, const QString& what);

// Shortest text of a travel in millimetres: "1.5", "0.001", "3".
QString formatMillimetres(double millimetres);
// "0x0004".
QString formatKeyCode(int code);
// "#1A2B3C".
QString formatColor(const ShellColor& color);

// Rows of numbers as right-aligned columns under a header of column numbers; each line starts
// with its row number. `hex` prints four hexadecimal digits instead of decimal numbers.
QStringList formatGrid(const std::vector<std::vector<int>>& rows, bool hex = false);
// The same rows as a JSON array of arrays.
QJsonArray gridJson(const std::vector<std::vector<int>>& rows);

} // namespace vantrel::cli
