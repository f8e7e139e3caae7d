/*
 * Turns command-line text into checked values, and values back into text or JSON for printing. A
 * command first strips its flags with takeFlag, then builds a CommandArgs from the rest, and
 * passes the strings it gets from there to the parse functions. Those return only for acceptable
 * input; everything else goes through refuse(), which throws a UsageError naming the argument at
 * fault. The format functions write positions, key codes and colours in notations that the parsers
 * accept again.
 */
#include "cli/cli_parsing.h"

#include "cli/cli_errors.h"
#include "protocol/decimal.h"
#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/key_records.h"
#include "protocol/performance_protocol.h"

#include <QRegularExpression>
#include <algorithm>
#include <climits>

namespace vantrel::cli {

namespace {

// Travels are kept to whole micrometres.
constexpr int kTravelDecimals = 3;
constexpr int kColorDigits = 6;

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A whole number with an optional minus sign, decimal or 0x-hexadecimal. Values too large for
// 64 bits saturate, so range checks still report them as too large. Nothing for other text.
std::optional<long long> parseWhole(const QString& text) {
    // Group 1 is the sign, group 3 the digits after 0x and group 4 the decimal digits; one of the
    // last two is empty, which tells the base.
    static const QRegularExpression syntax(QStringLiteral("^(-?)(0[xX]([0-9a-fA-F]+)|([0-9]+))$"));
    const auto match = syntax.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const bool negative = !match.captured(1).isEmpty();
    const bool hex = !match.captured(3).isEmpty();
    bool ok = false;
    // The digits are read unsigned and the sign is applied later. For -9223372036854775808 the
    // magnitude exceeds LLONG_MAX, and the saturated result LLONG_MIN is the exact value.
    const qulonglong magnitude =
        (hex ? match.captured(3) : match.captured(4)).toULongLong(&ok, hex ? 16 : 10);
    if (!ok || magnitude > qulonglong(LLONG_MAX))
        return negative ? LLONG_MIN : LLONG_MAX;
    const auto value = static_cast<long long>(magnitude);
    return negative ? -value : value;
}

// Profiles are numbered from 1, so this count is also the highest profile number parseProfile
// accepts.
int profileCount() {
    return int(enumMembers<enums::ConfigSlot>().size());
}

} // namespace

// Never returns normally, so the code after a failed check can rely on that check having passed.
// runCli adds the command's usage line if nothing has been sent to the keyboard yet.
void refuse(const QString& text) {
    throw UsageError(text.toStdString());
}

// Sorts arguments into positional ones and option/value pairs. Two dashes mark an option, so a
// negative number such as -5 stays positional. Each option needs a value, so valueless flags must
// be taken out with takeFlag beforehand.
CommandArgs::CommandArgs(const QStringList& args, const std::vector<const char*>& options) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (!arg.startsWith(QLatin1String("--"))) {
            m_positional.append(arg);
            continue;
        }
        const bool known = std::any_of(options.begin(), options.end(), [&](const char* option) {
            return arg == QLatin1String(option);
        });
        if (!known)
            refuse(QStringLiteral("unknown option %1").arg(arg));
        // A following option is not swallowed as the value, while a single dash is allowed:
        // "--layer -1" gets through here and is left to the range check.
        if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")))
            refuse(QStringLiteral("option %1 needs a value").arg(arg));
        // Looked up before the pair is stored, so a hit means an earlier occurrence.
        if (value(arg.toLatin1().constData()))
            refuse(QStringLiteral("option %1 is given twice").arg(arg));
        m_options.emplace_back(arg, args.at(++i));
    }
}

void CommandArgs::requireCount(int min, int max) const {
    if (count() < min)
        refuse(QStringLiteral("missing argument"));
    // With more than max arguments, index max is the first surplus one; requireCount(0, 0)
    // therefore names the very first argument.
    if (count() > max)
        refuse(QStringLiteral("unexpected argument %1").arg(quoted(at(max))));
}

std::optional<QString> CommandArgs::value(const char* option) const {
    for (const auto& [name, value] : m_options)
        if (name == QLatin1String(option))
            return value;
    return std::nullopt;
}

QString CommandArgs::required(const char* option) const {
    if (auto given = value(option))
        return *given;
    refuse(QStringLiteral("option %1 is required").arg(QLatin1String(option)));
}

// Removes every occurrence from the caller's list, so a repeated flag is accepted and CommandArgs
// does not meet it.
bool takeFlag(QStringList& args, QLatin1String flag) {
    return args.removeAll(flag) > 0;
}

KeyPosition parsePosition(const QString& text, const QString& what) {
    // At most two digits keep toInt from overflowing, and no sign is allowed, so only the upper
    // bounds need checking below.
    static const QRegularExpression syntax(QStringLiteral("^([0-9]{1,2})-([0-9]{1,2})$"));
    const auto match = syntax.match(text);
    // Malformed text and positions outside the grid share one message that states the valid
    // ranges.
    const auto unknown = [&] {
        refuse(QStringLiteral("%1: unknown position %2; positions are ROW-COL with rows 0-%3 and "
                              "columns 0-%4, e.g. 2-5")
                   .arg(what, quoted(text))
                   .arg(kKeyGridRows - 1)
                   .arg(kKeyGridColumns - 1));
    };
    if (!match.hasMatch())
        unknown();
    const KeyPosition position{match.captured(1).toInt(), match.captured(2).toInt()};
    if (position.row >= kKeyGridRows || position.col >= kKeyGridColumns)
        unknown();
    return position;
}

QString formatPosition(int row, int col) {
    return QStringLiteral("%1-%2").arg(row).arg(col);
}

// Accepts decimal and 0x-hexadecimal within min to max, both included. The comparisons are made on
// the 64-bit value before it is narrowed, so a huge number is reported as too large instead of
// wrapping into the range.
int parseInteger(const QString& text, const QString& what, int min, int max) {
    const auto value = parseWhole(text);
    if (!value)
        refuse(QStringLiteral("%1: %2 is not a whole number").arg(what, quoted(text)));
    if (*value < min)
        refuse(min == 0 ? QStringLiteral("%1: %2 must not be negative").arg(what, text)
                        : QStringLiteral("%1: %2 is below %3").arg(what, text).arg(min));
    if (*value > max)
        refuse(QStringLiteral("%1: %2 is above the largest value %3").arg(what, text).arg(max));
    return int(*value);
}

// Takes either base: "31" and "0x1F" give the same code.
int parseKeyCode(const QString& text, const QString& what) {
    const auto value = parseWhole(text);
    if (!value)
        refuse(QStringLiteral("%1: %2 is not a key code (decimal or 0x-hexadecimal)")
                   .arg(what, quoted(text)));
    if (*value < 0 || *value > kMaxWordValue)
        refuse(QStringLiteral("%1: %2 is outside 0-65535 (0xFFFF)").arg(what, text));
    return int(*value);
}

// Decimal only, unlike parseInteger: "0x10" is refused.
int parseMilliseconds(const QString& text, const QString& what, int max) {
    static const QRegularExpression syntax(QStringLiteral("^-?[0-9]+$"));
    if (!syntax.match(text).hasMatch())
        refuse(
            QStringLiteral("%1: %2 is not a whole number of milliseconds").arg(what, quoted(text)));
    // The pattern above is a subset of what parseWhole accepts, so there is always a value to
    // dereference.
    const long long value = *parseWhole(text);
    if (value < 0)
        refuse(QStringLiteral("%1: %2 ms must not be negative").arg(what, text));
    if (value > max)
        refuse(
            QStringLiteral("%1: %2 ms is above the largest delay %3 ms").arg(what, text).arg(max));
    return int(value);
}

// Accepts forms such as "1.5", ".5" and "1." but no exponent. The checks run on a Decimal, because
// a fraction like 0.001 has no exact binary form; the conversion to double comes last.
double parseMillimetres(const QString& text, const QString& what) {
    static const QRegularExpression syntax(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString range = QStringLiteral("travels run from 0 to %1 mm")
                              .arg(formatMillimetres(performanceProtocol::kMaxTravelMm));
    if (!syntax.match(text).hasMatch())
        refuse(QStringLiteral("%1: %2 is not a distance in mm; %3").arg(what, quoted(text), range));
    Decimal mm;
    // A parse failure is turned into a UsageError that names the argument and the allowed range.
    try {
        mm = Decimal::parse(text.toStdString());
    } catch (const Error&) {
        refuse(QStringLiteral("%1: %2 mm is too long a number; %3").arg(what, text, range));
    }
    if (mm.isNegative())
        refuse(QStringLiteral("%1: %2 mm is negative; %3").arg(what, text, range));
    if (mm > Decimal::fromDouble(performanceProtocol::kMaxTravelMm))
        refuse(QStringLiteral("%1: %2 mm is above the largest travel; %3").arg(what, text, range));
    // Cutting to three decimals must change nothing: 1.234 passes, while 1.2345 would become 1.234
    // and is refused rather than silently rounded.
    if (mm.truncated(kTravelDecimals) != mm)
        refuse(QStringLiteral("%1: %2 mm has more than %3 decimals (the keyboard counts whole "
                              "micrometres)")
                   .arg(what, text)
                   .arg(kTravelDecimals));
    return mm.toDouble();
}

int parseLayer(const QString& text) {
    return parseInteger(text, QStringLiteral("--layer"), 0, kKeyLayerCount - 1);
}

enums::ConfigSlot parseProfile(const QString& text) {
    const int number = parseInteger(text, QStringLiteral("profile"), 1, profileCount());
    // The number is checked against 1 to profileCount() first, so the index stays inside the
    // member list; profile 1 is the first member.
    return enumMembers<enums::ConfigSlot>()[std::size_t(number - 1)].value;
}

// Slot values count from 0 and the numbers shown to the user from 1, so slot 0 is printed as
// profile 1.
int profileNumber(int slotValue) {
    return slotValue + 1;
}

int profileNumber(enums::ConfigSlot slot) {
    return profileNumber(valueOf(slot));
}

// The text is upper-cased before the lookup, so "win" and "WIN" name the same system.
enums::SystemType parseSystem(const QString& text) {
    const auto system = fromName<enums::SystemType>(text.toUpper().toStdString());
    if (!system)
        refuse(QStringLiteral("unknown system %1; use win or mac").arg(quoted(text)));
    return *system;
}

ShellColor parseColor(const QString& text) {
    static const QRegularExpression syntax(QStringLiteral("^#?([0-9a-fA-F]{6})$"));
    const auto match = syntax.match(text);
    if (!match.hasMatch())
        refuse(QStringLiteral("colour %1 is not RRGGBB (six hexadecimal digits, e.g. FF8000)")
                   .arg(quoted(text)));
    const uint rgb = match.captured(1).toUInt(nullptr, 16);
    // FF8000 splits into red 255, green 128 and blue 0.
    return ShellColor{int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
}

QStringList splitList(const QString& text, const QString& what) {
    const QStringList items = text.split(QLatin1Char(','));
    // Splitting an empty text yields one empty item, so that is refused too, as is "1,,2"; a
    // returned list has at least one item.
    if (std::any_of(items.begin(), items.end(), [](const QString& item) { return item.isEmpty(); }))
        refuse(QStringLiteral("%1: empty item in %2").arg(what, quoted(text)));
    return items;
}

QStringList splitList(const QString& text, int count, const QString& what) {
    const QStringList items = splitList(text, what);
    if (items.size() != count)
        refuse(QStringLiteral("%1 takes %2 values separated by commas, not %3")
                   .arg(what)
                   .arg(count)
                   .arg(items.size()));
    return items;
}

QString formatMillimetres(double millimetres) {
    return QString::fromStdString(Decimal::fromDouble(millimetres).toString());
}

// Keeps the low 16 bits and pads to four digits: 31 becomes 0x001f.
QString formatKeyCode(int code) {
    return QStringLiteral("0x%1").arg(code & kMaxWordValue, 4, 16, QLatin1Char('0'));
}

QString formatColor(const ShellColor& color) {
    // Each channel is masked so that a value above 255 cannot spill into its neighbour; 255, 128,
    // 0 gives #FF8000.
    const int rgb = (color.R & 0xFF) << 16 | (color.G & 0xFF) << 8 | (color.B & 0xFF);
    return QStringLiteral("#%1").arg(rgb, kColorDigits, 16, QLatin1Char('0')).toUpper();
}

// Works in two passes: the first finds the widest cell, the second pads every cell to it so that
// the columns line up. Rows may differ in length; a shorter one simply ends early.
QStringList formatGrid(const std::vector<std::vector<int>>& rows, bool hex) {
    const auto cell = [hex](int value) {
        return hex ? QStringLiteral("%1").arg(value & kMaxWordValue, 4, 16, QLatin1Char('0'))
                   : QString::number(value);
    };
    std::size_t columns = 0;
    qsizetype width = 0;
    for (const auto& row : rows) {
        columns = std::max(columns, row.size());
        for (int value : row)
            width = std::max(width, cell(value).size());
    }
    // Column numbers must fit as well: twelve columns of single digits need width 2 for the
    // heading 11. The signed cast keeps the subtraction from wrapping when there are no columns.
    width = std::max(width, QString::number(qsizetype(columns) - 1).size());
    const qsizetype labelWidth = QString::number(qsizetype(rows.size()) - 1).size();

    QStringList lines;
    // One place more than the row labels, to match the colon that follows each of them.
    QString header = QString(labelWidth + 1, QLatin1Char(' '));
    for (std::size_t c = 0; c < columns; ++c)
        header += QLatin1Char(' ') + QString::number(c).rightJustified(width);
    lines << header;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QString line = QString::number(r).rightJustified(labelWidth) + QLatin1Char(':');
        for (int value : rows[r])
            line += QLatin1Char(' ') + cell(value).rightJustified(width);
        lines << line;
    }
    return lines;
}

// Row lengths are kept as they are, and an empty row stays as an empty array, so array indices
// still match row numbers.
QJsonArray gridJson(const std::vector<std::vector<int>>& rows) {
    QJsonArray array;
    for (const auto& row : rows) {
        QJsonArray values;
        for (int value : row)
            values.append(value);
        array.append(values);
    }
    return array;
}

} // namespace vantrel::cli
