// adv get/set/delete: the advanced function of a key position.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "cli/enum_names.h"
#include "features/advanced_keys/high_level_key_store.h"
#include "features/device/keyboard_store.h"
#include "protocol/enums.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <iterator>

namespace vantrel::cli {

namespace {

// Upper limit when --bitmaps is parsed and mask when a bitmap is printed, which keeps the printed
// form at two hex digits.
constexpr int kMaxBitmap = 0xFF;

// SOCD resolution words, with the command's key as key A, in `SocdMode` order.
constexpr const char* kSocdModeWords[] = {"cover", "a", "b", "neutral"};
// Indexed in step with kSocdModeWords. socdModeText checks its index against the words alone, so
// both arrays must keep the same length and order.
constexpr const char* kSocdModeMeanings[] = {"the last pressed wins", "this key has priority",
                                             "the partner has priority", "both cancel out"};

QString typeName(int mode) {
    return nameOrNumber<enums::HigherKeyMode>(mode).toLower();
}

// The element type picks between this overload and the one for doubles, so codes and bitmaps stay
// whole numbers in the JSON while travels keep their fractions.
template <std::size_t N> QJsonArray jsonArray(const std::array<int, N>& values) {
    QJsonArray array;
    for (int value : values)
        array.append(value);
    return array;
}

template <std::size_t N> QJsonArray jsonArray(const std::array<double, N>& values) {
    QJsonArray array;
    for (double value : values)
        array.append(value);
    return array;
}

template <std::size_t N> QString codesText(const std::array<int, N>& codes) {
    QStringList texts;
    for (int code : codes)
        texts << formatKeyCode(code);
    return texts.join(QLatin1Char(' '));
}

// The unit follows the joined list once instead of standing after each value.
template <std::size_t N> QString travelsText(const std::array<double, N>& travels) {
    QStringList texts;
    for (double mm : travels)
        texts << formatMillimetres(mm);
    return texts.join(QLatin1Char(' ')) + QStringLiteral(" mm");
}

QString bitmapsText(const std::array<int, 4>& bitmaps) {
    QStringList texts;
    // The mask comes first, then zero padding to two hex digits: 10 prints as 0x0a and 255 as
    // 0xff.
    for (int bitmap : bitmaps)
        texts << QStringLiteral("0x%1").arg(bitmap & kMaxBitmap, 2, 16, QLatin1Char('0'));
    return texts.join(QLatin1Char(' '));
}

// A mode outside the table is shown as its bare number, so a value the keyboard reports is still
// visible: 1 gives "a (this key has priority)", 7 gives "7".
QString socdModeText(int mode) {
    if (mode < 0 || mode >= int(std::size(kSocdModeWords)))
        return QString::number(mode);
    return QStringLiteral("%1 (%2)").arg(QLatin1String(kSocdModeWords[mode]),
                                         QLatin1String(kSocdModeMeanings[mode]));
}

// The body of each kind, as record fields (JSON) and as one line of text.
struct BodyForms {
    QJsonObject json;
    QString text;
};

// Visitor for the variant in HigherKeyRecord::data, with one overload per kind. JSON and text are
// built side by side from the same body, so a field added to a kind belongs in both. A new
// alternative in the variant needs an overload here, or the std::visit calls below do not compile.
struct BodyFormatter {
    // Satisfies std::visit for a record without a body; recordJson and recordText deal with mode 0
    // before they visit.
    BodyForms operator()(std::monostate) const { return {}; }
    BodyForms operator()(const HigherKeyDks& d) const {
        return {{{"kcs", jsonArray(d.kcs)}, {"trps", jsonArray(d.trps)}, {"dbs", jsonArray(d.dbs)}},
                QStringLiteral("codes %1  bitmaps %2  travels %3")
                    .arg(codesText(d.kcs), bitmapsText(d.trps), travelsText(d.dbs))};
    }
    BodyForms operator()(const HigherKeyMpt& d) const {
        return {{{"kcs", jsonArray(d.kcs)}, {"dbs", jsonArray(d.dbs)}},
                QStringLiteral("codes %1  depths %2").arg(codesText(d.kcs), travelsText(d.dbs))};
    }
    // Index 0 is the tap code and index 1 the hold code, the same order in which the "mt" parser
    // fills the array. Swapping one side alone would report the two codes the wrong way round.
    BodyForms operator()(const HigherKeyMt& d) const {
        return {{{"kcs", jsonArray(d.kcs)}, {"time", d.time}},
                QStringLiteral("tap %1  hold %2  time %3 ms")
                    .arg(formatKeyCode(d.kcs[0]), formatKeyCode(d.kcs[1]))
                    .arg(d.time)};
    }
    // kcs is a single code for this kind, so the JSON field holds a plain number where the other
    // kinds hold an array.
    BodyForms operator()(const HigherKeyTgl& d) const {
        return {{{"kcs", d.kcs}, {"time", d.time}},
                QStringLiteral("code %1  time %2 ms").arg(formatKeyCode(d.kcs)).arg(d.time)};
    }
    // Index 0 is the code for the press and index 1 the one for the release, matching the "end"
    // parser.
    BodyForms operator()(const HigherKeyEnd& d) const {
        return {{{"kcs", jsonArray(d.kcs)}, {"delay", d.delay}},
                QStringLiteral("press %1  release %2  delay %3 ms")
                    .arg(formatKeyCode(d.kcs[0]), formatKeyCode(d.kcs[1]))
                    .arg(d.delay)};
    }
    // The text goes through socdModeText for the reader, while the JSON keeps the raw mode number.
    // The numeric delay gets its own arg call, which fills the lowest place marker left, %3, and
    // the mode text then lands in %4.
    BodyForms operator()(const HigherKeySocd& d) const {
        return {{{"row2", d.row2},
                 {"col2", d.col2},
                 {"kcs", jsonArray(d.kcs)},
                 {"delay", d.delay},
                 {"socdMode", d.socdMode}},
                QStringLiteral("partner %1  codes %2  delay %3 ms  mode %4")
                    .arg(formatPosition(d.row2, d.col2), codesText(d.kcs))
                    .arg(d.delay)
                    .arg(socdModeText(d.socdMode))};
    }
    BodyForms operator()(const HigherKeyRs& d) const {
        return {{{"row2", d.row2}, {"col2", d.col2}, {"kcs", jsonArray(d.kcs)}, {"delay", d.delay}},
                QStringLiteral("partner %1  codes %2  delay %3 ms")
                    .arg(formatPosition(d.row2, d.col2), codesText(d.kcs))
                    .arg(d.delay)};
    }
};

QJsonObject recordJson(const HigherKeyRecord& record) {
    QJsonObject json{{"row", record.row},
                     {"col", record.col},
                     {"mode", record.mode()},
                     {"type", typeName(record.mode())}};
    // A key without an advanced function has no "data" field at all, so a reader of the JSON
    // should test "mode" or the presence of "data" first.
    if (record.mode() != 0)
        json.insert(QStringLiteral("data"), std::visit(BodyFormatter{}, record.data).json);
    return json;
}

QString recordText(const HigherKeyRecord& record) {
    // Negative widths pad on the right, so the bodies line up when advList prints many records:
    // "mt" takes five columns. Longer text is not cut, it only pushes the rest of its line along.
    const QString head = QStringLiteral("%1 %2")
                             .arg(formatPosition(record.row, record.col), -6)
                             .arg(typeName(record.mode()), -5);
    if (record.mode() == 0)
        return head + QStringLiteral("(no advanced function)");
    return head + std::visit(BodyFormatter{}, record.data).text;
}

void printRecord(CliOutput& out, const HigherKeyRecord& record) {
    out.result(recordJson(record), recordText(record));
}

// The position is parsed before the connect, so a malformed one throws without waiting for a
// keyboard. adv delete and adv set keep the same order.
QCoro::Task<int> advGet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    const KeyPosition key = parsePosition(args.at(0));
    co_await ctx.session.connect();

    const auto record =
        co_await ctx.session.sdk().higherKeyController().getHigherKey(key.row, key.col);
    // An empty optional means the exchange worked but the kind has no record form here. That is an
    // answer, not a failure: JSON gets null, text gets a sentence, and the exit code stays
    // kExitOk.
    if (!record) {
        ctx.out.result(QJsonValue(QJsonValue::Null),
                       QStringLiteral("%1: the keyboard reports a type this program does not "
                                      "know")
                           .arg(formatPosition(key.row, key.col)));
        co_return kExitOk;
    }
    printRecord(ctx.out, *record);
    co_return kExitOk;
}

// Every bound key, through the advanced key store's refresh over the main layer's key map (a
// position without a code is not read).
QCoro::Task<int> advList(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(0, 0);
    co_await ctx.session.connect();
    DeviceSdk& sdk = ctx.session.sdk();

    KeyboardLayout layout;
    // Rows are requested one after another, each awaited before the next, and pushed in order, so
    // the index in the layout equals the row number.
    for (int row = 0; row < kKeyRows; ++row) {
        const std::vector<int> codes =
            (co_await sdk.keyController().getKeyLayout(0, row)).keyboardLayout;
        std::vector<KeyRecord> records(static_cast<std::size_t>(kKeyCols));
        for (int col = 0; col < kKeyCols; ++col) {
            records[std::size_t(col)].row = row;
            records[std::size_t(col)].col = col;
            // A reply shorter than kKeyCols leaves the remaining columns with code 0, so each row
            // still has its full width; extra codes are ignored. With kKeyCols at 15 and 14 codes
            // received, column 14 would get 0.
            records[std::size_t(col)].keyValue =
                col < int(codes.size()) ? codes[std::size_t(col)] : 0;
        }
        layout.push_back(std::move(records));
    }
    // The layout must be in the store before getHighLevelKeys runs, since the refresh works over
    // it. keyboard is declared ahead of advancedKeys, which is built on it, so it is also
    // destroyed after it.
    KeyboardStore keyboard(sdk);
    keyboard.setKeyboardLayout(std::move(layout));
    HighLevelKeyStore advancedKeys(sdk, keyboard);
    co_await advancedKeys.getHighLevelKeys();

    QJsonArray json;
    QStringList lines;
    // The records are read back from the keyboard store, where the refresh left them on the
    // individual keys. A null current() marks a key with nothing to list and is skipped, so the
    // output follows row and column order.
    for (const auto& row : keyboard.keyboardLayout())
        for (const KeyRecord& key : row)
            if (const HigherKeyRecord* record = key.advancedKeys.current()) {
                json.append(recordJson(*record));
                lines << recordText(*record);
            }
    // The closing line goes into the text form alone; json holds nothing but records, so its size
    // is the number of keys found.
    lines << (json.isEmpty()
                  ? QStringLiteral("No key has an advanced function.")
                  : QStringLiteral("%1 keys have an advanced function.").arg(json.size()));
    ctx.out.result(json, lines.join(QLatin1Char('\n')));
    co_return kExitOk;
}

// Sends a single write for the given position and prints the record that comes back. It does not
// look up or touch a partner, so undoing a pair takes two calls.
QCoro::Task<int> advDelete(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    const KeyPosition key = parsePosition(args.at(0));
    co_await ctx.session.connect();

    printRecord(ctx.out, co_await ctx.session.sdk().higherKeyController().setHigherKeyNONE(
                             key.row, key.col));
    co_return kExitOk;
}

// ---- adv set: one kind per word, each with its own options.

template <std::size_t N> std::array<int, N> codeList(const CommandArgs& args, const char* option) {
    // N is both the length asked of splitList and the size of the result, and the loop below
    // indexes items up to N - 1 on that basis. codeList<4> therefore belongs with an option that
    // takes four codes.
    const QStringList items = splitList(args.required(option), int(N), QLatin1String(option));
    std::array<int, N> codes{};
    for (std::size_t i = 0; i < N; ++i)
        codes[i] = parseKeyCode(items[int(i)], QLatin1String(option));
    return codes;
}

template <std::size_t N>
std::array<double, N> travelList(const CommandArgs& args, const char* option) {
    // Works as codeList does, with each item read as millimetres and the option name passed along
    // for error messages.
    const QStringList items = splitList(args.required(option), int(N), QLatin1String(option));
    std::array<double, N> travels{};
    for (std::size_t i = 0; i < N; ++i)
        travels[i] = parseMillimetres(items[int(i)], QLatin1String(option));
    return travels;
}

int codeOption(const CommandArgs& args, const char* option) {
    return parseKeyCode(args.required(option), QLatin1String(option));
}

// Every time and delay option goes through here, so they share the one upper limit kMaxDelayMs.
int msOption(const CommandArgs& args, const char* option) {
    return parseMilliseconds(args.required(option), QLatin1String(option), kMaxDelayMs);
}

// The comparison is made on parsed positions, not on the typed text, and happens before the
// connect: "adv set 2-3 rs --partner 2-3" ends in a UsageError with nothing sent.
KeyPosition partnerOption(const CommandArgs& args, const KeyPosition& key) {
    const KeyPosition partner = parsePosition(args.required("--partner"), "--partner");
    if (partner == key)
        throw UsageError("--partner: a pair needs two different keys");
    return partner;
}

// The index of the word is the mode value itself, so "cover" yields 0 and "neutral" 3. Reordering
// kSocdModeWords would change what is written to the keyboard. The match is case-sensitive.
int socdModeOption(const CommandArgs& args) {
    const QString word = args.required("--mode");
    for (int i = 0; i < int(std::size(kSocdModeWords)); ++i)
        if (word == QLatin1String(kSocdModeWords[i]))
            return i;
    throw UsageError("--mode: unknown SOCD mode \"" + word.toStdString() +
                     "\"; use cover, a (this key wins), b (the partner wins) or neutral");
}

// A checked write, ready to send.
using AdvWrite = std::function<QCoro::Task<int>(CliContext&)>;

// Takes over a write that is already under way, because a QCoro task starts running when it is
// called. A failure inside it is rethrown at the co_await, so no record is printed then.
QCoro::Task<int> writeOne(CliContext& ctx, QCoro::Task<HigherKeyRecord> write) {
    printRecord(ctx.out, co_await std::move(write));
    co_return kExitOk;
}

// Adapts any controller setter that yields one record to AdvWrite. The setter is a template
// argument, so the seven kinds need no wrapper of their own beyond naming body type and method;
// socd is the exception and uses writeSocd.
template <typename Body, auto Set> AdvWrite oneRecordWrite(KeyPosition key, Body body) {
    // key and body are captured by value because the parser that built them has returned by the
    // time the write runs, after the connect.
    return [key, body](CliContext& ctx) -> QCoro::Task<int> {
        return writeOne(ctx,
                        (ctx.session.sdk().higherKeyController().*Set)(key.row, key.col, body));
    };
}

QCoro::Task<int> writeSocd(CliContext& ctx, KeyPosition key, HigherKeySocd body) {
    const SocdWriteResults results =
        co_await ctx.session.sdk().higherKeyController().setHigherKeySOCD(key.row, key.col, body);
    // Each key's exchange stands alone: report what each one now holds.
    QJsonArray json;
    // Once one result fails, the status stays at kExitDeviceFailure even if the other key
    // succeeds. With the first key written and the second failed, the JSON array holds one record
    // and one {"error": ...} object, in that order.
    int status = kExitOk;
    for (const auto& result : results) {
        if (result.ok) {
            json.append(recordJson(result.record));
            // Text lines go out as each result is handled, while JSON has to wait for the end so
            // that it forms a single array.
            if (!ctx.out.json())
                ctx.out.line(recordText(result.record));
            continue;
        }
        status = kExitDeviceFailure;
        json.append(QJsonObject{{"error", QString::fromStdString(result.error)}});
        // The message goes to the error stream in both output modes, so a JSON reader finds the
        // failure in the array and a person still sees it.
        ctx.err << "vantrelctl: writing one key of the pair failed: "
                << QString::fromStdString(result.error) << '\n';
        ctx.err.flush();
    }
    if (ctx.out.json())
        ctx.out.json(json);
    co_return status;
}

// One row of the table behind adv set. parse is a plain function pointer, so the lambdas in the
// table cannot capture anything; it checks the options and returns the write without sending it.
struct AdvKind {
    const char* word;
    // The options this kind accepts. advSet refuses those not listed here, so an option that parse
    // reads must also appear in this list.
    std::vector<const char*> options;
    AdvWrite (*parse)(const CommandArgs& args, KeyPosition key);
};

// Built on the first call and then shared. Callers get a reference to the same vector each time,
// which is what lets advSet compare an iterator from one call with the end() of another.
const std::vector<AdvKind>& advKinds() {
    static const std::vector<AdvKind> kinds = {
        {"dks",
         {"--codes", "--bitmaps", "--travels"},
         [](const CommandArgs& args, KeyPosition key) {
             HigherKeyDks body;
             body.kcs = codeList<4>(args, "--codes");
             // splitList is asked for four items to match the four slots of trps; each is then
             // limited to 0..255, so it fits the two hex digits used for printing.
             const QStringList bitmaps = splitList(args.required("--bitmaps"), 4, "--bitmaps");
             for (int i = 0; i < 4; ++i)
                 body.trps[std::size_t(i)] = parseInteger(bitmaps[i], "--bitmaps", 0, kMaxBitmap);
             body.dbs = travelList<2>(args, "--travels");
             return oneRecordWrite<HigherKeyDks, &HigherKeyController::setHigherKeyDKS>(key, body);
         }},
        {"mpt",
         {"--codes", "--depths"},
         [](const CommandArgs& args, KeyPosition key) {
             // Braced initialisers are evaluated from left to right, so a fault in --codes is
             // reported before one in --depths.
             const HigherKeyMpt body{codeList<3>(args, "--codes"), travelList<3>(args, "--depths")};
             return oneRecordWrite<HigherKeyMpt, &HigherKeyController::setHigherKeyMPT>(key, body);
         }},
        {"mt",
         {"--tap", "--hold", "--time"},
         [](const CommandArgs& args, KeyPosition key) {
             const HigherKeyMt body{{codeOption(args, "--tap"), codeOption(args, "--hold")},
                                    msOption(args, "--time")};
             return oneRecordWrite<HigherKeyMt, &HigherKeyController::setHigherKeyMT>(key, body);
         }},
        {"tgl",
         {"--code", "--time"},
         [](const CommandArgs& args, KeyPosition key) {
             // --time is the one optional setting among the kinds; leaving it out writes 0.
             const HigherKeyTgl body{codeOption(args, "--code"),
                                     args.has("--time") ? msOption(args, "--time") : 0};
             return oneRecordWrite<HigherKeyTgl, &HigherKeyController::setHigherKeyTGL>(key, body);
         }},
        {"end",
         {"--press", "--release", "--delay"},
         [](const CommandArgs& args, KeyPosition key) {
             const HigherKeyEnd body{{codeOption(args, "--press"), codeOption(args, "--release")},
                                     msOption(args, "--delay")};
             return oneRecordWrite<HigherKeyEnd, &HigherKeyController::setHigherKeyEND>(key, body);
         }},
        {"socd",
         {"--partner", "--codes", "--delay", "--mode"},
         [](const CommandArgs& args, KeyPosition key) -> AdvWrite {
             // Checked first, so a key paired with itself is reported ahead of faults in the other
             // options.
             const KeyPosition partner = partnerOption(args, key);
             const HigherKeySocd body{partner.row, partner.col, codeList<2>(args, "--codes"),
                                      msOption(args, "--delay"), socdModeOption(args)};
             // Uses writeSocd because this setter yields a result for each key of the pair. The
             // parser spells out its AdvWrite return type since a lambda returning another lambda
             // would not convert to the function pointer in AdvKind.
             return [key, body](CliContext& ctx) { return writeSocd(ctx, key, body); };
         }},
        {"rs",
         {"--partner", "--codes", "--delay"},
         [](const CommandArgs& args, KeyPosition key) {
             const KeyPosition partner = partnerOption(args, key);
             const HigherKeyRs body{partner.row, partner.col, codeList<2>(args, "--codes"),
                                    msOption(args, "--delay")};
             // Unlike socd, this pair goes through the one-record path: the output shows the
             // single record the setter yields, and a failure surfaces as an exception.
             return oneRecordWrite<HigherKeyRs, &HigherKeyController::setHigherKeyRS>(key, body);
         }},
    };
    return kinds;
}

QCoro::Task<int> advSet(CliContext& ctx) {
    // Every kind's options are known here so that the kind word can be found wherever it stands;
    // options of another kind are refused below.
    std::vector<const char*> allOptions;
    // Collects the union of the option names. qstrcmp compares the text, as equal literals may sit
    // at different addresses; "--codes" is listed by four kinds but enters once.
    for (const auto& kind : advKinds())
        for (const char* option : kind.options)
            if (std::none_of(allOptions.begin(), allOptions.end(),
                             [option](const char* known) { return qstrcmp(known, option) == 0; }))
                allOptions.push_back(option);
    const CommandArgs args(ctx.args, allOptions);
    args.requireCount(2, 2);
    const KeyPosition key = parsePosition(args.at(0));
    // The kind word must match exactly, so "MT" is refused although "mt" is known.
    const auto kind = std::find_if(advKinds().begin(), advKinds().end(), [&](const AdvKind& k) {
        return args.at(1) == QLatin1String(k.word);
    });
    if (kind == advKinds().end())
        throw UsageError("unknown advanced key kind \"" + args.at(1).toStdString() +
                         "\"; use dks, mpt, mt, tgl, end, socd or rs");
    // Since the parser was given every kind's options, a misplaced one gets this far: "--codes"
    // together with "mt" is named in the error instead of being silently ignored.
    for (const char* option : allOptions) {
        const bool own = std::any_of(kind->options.begin(), kind->options.end(),
                                     [option](const char* o) { return qstrcmp(o, option) == 0; });
        if (!own && args.has(option))
            throw UsageError(std::string("option ") + option + " does not apply to " + kind->word);
    }
    // Parsing finishes before the connect, so a bad value costs no device traffic. The result is
    // kept in a local because its captured key and body must outlive the co_await on the write.
    const AdvWrite write = kind->parse(args, key);
    co_await ctx.session.connect();
    co_return co_await write(ctx);
}

} // namespace

// The commands connect once their arguments are checked (needsKeyboard false), so bad input is
// refused before anything reaches the keyboard.
void registerAdvCommands(CommandRegistry& registry) {
    registry.add({QStringLiteral("adv get"), QStringLiteral("ROW-COL"),
                  QStringLiteral("Show the advanced function of a key."), false, advGet});
    registry.add({QStringLiteral("adv list"), QString(),
                  QStringLiteral("List every key that has an advanced function, with its kind."),
                  false, advList});
    registry.add({QStringLiteral("adv delete"), QStringLiteral("ROW-COL"),
                  QStringLiteral("Remove the advanced function of a key (of a pair: delete both "
                                 "keys)."),
                  false, advDelete});
    // This usage text is written by hand, apart from the table in advKinds; a new kind or option
    // has to be added in both, and in the list of kinds in advSet's error message.
    registry.add(
        {QStringLiteral("adv set"),
         QStringLiteral(
             "ROW-COL KIND ...\n"
             "      dks  --codes C,C,C,C --bitmaps B,B,B,B --travels MM,MM\n"
             "      mpt  --codes C,C,C --depths MM,MM,MM\n"
             "      mt   --tap C --hold C --time MS\n"
             "      tgl  --code C [--time MS]\n"
             "      end  --press C --release C --delay MS\n"
             "      socd --partner ROW-COL --codes C,C --delay MS --mode cover|a|b|neutral\n"
             "      rs   --partner ROW-COL --codes C,C --delay MS"),
         QStringLiteral("Give a key an advanced function (pairs write both keys)."), false,
         advSet});
}

} // namespace vantrel::cli
