/*
 * Works out, from plain values and without any widget, what the advanced key editors hold, offer
 * and accept. A type's menu string maps to a number from 1 to 7, and the switches that reset or
 * prepare a model run on that number. A model is filled by prepareNew for a fresh binding or by
 * fillFrom from a stored record; a check function then yields a SaveCheck, which toastKeyOf turns
 * into a message key. The state that lasts between calls sits in the EditorModels object, while
 * the free functions work from their arguments and the key catalogue.
 */
#include "ui/advanced_keys/advanced_key_rules.h"

#include "features/keys/key_catalogue.h"

#include <algorithm>
#include <numeric>

namespace vantrel::ui::advanced {

namespace {

// Type values by type number (index 0 unused).
constexpr std::array<const char*, 8> kTypeValues = {"",    "dks", "mpt",  "mt",
                                                    "tgl", "end", "socd", "rs"};

// Both ends are included, so codeRun(4, 39) gives 36 codes. `last` must not lie more than one
// below `first`: a negative count would turn into a huge size_t.
std::vector<int> codeRun(int first, int last) {
    std::vector<int> codes(std::size_t(last - first + 1));
    std::iota(codes.begin(), codes.end(), first);
    return codes;
}

void append(std::vector<int>& codes, const std::vector<int>& more) {
    codes.insert(codes.end(), more.begin(), more.end());
}

bool allZero(const auto& codes) {
    return std::all_of(codes.begin(), codes.end(), [](int code) { return code == 0; });
}

} // namespace

QStringList typeMenu(bool offersRs) {
    QStringList menu = {QStringLiteral("socd"), QStringLiteral("dks"), QStringLiteral("mpt"),
                        QStringLiteral("mt"),   QStringLiteral("tgl"), QStringLiteral("end")};
    if (offersRs)
        menu << QStringLiteral("rs");
    return menu;
}

// Raises just the first letter, so "mt" ends the key as "Mt". The empty check is needed because
// name[0] may not be accessed on an empty string.
QString menuLabelKey(const QString& type) {
    QString name = type;
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return QStringLiteral("messages.highKeyMenu") + name;
}

// The index in kTypeValues is the type number itself, so the array's order must agree with the
// switch cases below and with the advancedType that fillFrom passes to typeValue. An unknown type
// gives 0, which those switches ignore.
int typeNumber(const QString& type) {
    for (std::size_t n = 1; n < kTypeValues.size(); ++n)
        if (type == QLatin1String(kTypeValues[n]))
            return int(n);
    return 0;
}

QString typeValue(int number) {
    if (number < 1 || number >= int(kTypeValues.size()))
        return {};
    return QString::fromLatin1(kTypeValues[std::size_t(number)]);
}

bool isPairType(const QString& type) {
    return type == QLatin1String("socd") || type == QLatin1String("rs");
}

// Replaces one model by its struct's defaults and leaves the other six alone. For "dks" this means
// a first depth of 1.5, not the 1.4 that EditorModels starts with.
void EditorModels::reset(const QString& type) {
    switch (typeNumber(type)) {
    case 1:
        dks = DksInfo{};
        break;
    case 2:
        mpt = MptInfo{};
        break;
    case 3:
        mt = MtInfo{};
        break;
    case 4:
        tgl = TglInfo{};
        break;
    case 5:
        end = EndInfo{};
        break;
    case 6:
        socd = PairInfo{};
        break;
    case 7:
        rs = PairInfo{};
        break;
    default:
        break;
    }
}

// The upper bound is the highest type number; a further type has to raise it, or its model would
// keep old values here.
void EditorModels::resetAll() {
    for (int n = 1; n <= 7; ++n)
        reset(typeValue(n));
}

void EditorModels::prepareNew(const QString& type, int keyCode,
                              const std::vector<int>& selectedCodes) {
    // Guards the pair cases against a short selection: with one selected key of code 4 the pair
    // becomes {4, 0}, which checkPair does not let through.
    const auto selected = [&](std::size_t i) {
        return i < selectedCodes.size() ? selectedCodes[i] : 0;
    };
    switch (typeNumber(type)) {
    case 1:
        dks = DksInfo{};
        break;
    case 2:
        // The clicked key's own code takes the first box and the others stay 0. These depths
        // already rise, so the new binding passes checkMpt as it stands when keyCode is not 0.
        mpt = MptInfo{{keyCode, 0, 0}, {0.5, 1.0, 1.5}};
        break;
    case 3:
        mt = MtInfo{{keyCode, 0}, 200};
        break;
    case 4:
        tgl = TglInfo{keyCode, kTglDelayMs};
        break;
    case 5:
        end = EndInfo{{keyCode, 0}, 0};
        break;
    case 6:
        socd = PairInfo{{selected(0), selected(1)}, 0, 0};
        break;
    case 7:
        rs = PairInfo{{selected(0), selected(1)}, 0, 0};
        break;
    default:
        break;
    }
}

// The record's class selects the branch, so at most one model changes and the others keep their
// contents. The returned type comes from advancedType instead, so both must agree for the caller
// to show the editor that was just filled.
QString EditorModels::fillFrom(const AdvancedKeys& keys) {
    if (const auto* d = keys.currentAs<HigherKeyDks>())
        dks = DksInfo{d->kcs, d->trps, d->dbs[0], d->dbs[1]};
    else if (const auto* m = keys.currentAs<HigherKeyMpt>())
        mpt = MptInfo{m->kcs, m->dbs};
    else if (const auto* t = keys.currentAs<HigherKeyMt>())
        mt = MtInfo{t->kcs, t->time};
    else if (const auto* g = keys.currentAs<HigherKeyTgl>())
        tgl = TglInfo{g->kcs, g->time};
    else if (const auto* e = keys.currentAs<HigherKeyEnd>())
        end = EndInfo{e->kcs, e->delay};
    else if (const auto* s = keys.currentAs<HigherKeySocd>())
        // Seen from the clicked key, which becomes key A: its record's resolution byte is the
        // mode with it as key A (a pair stored as "A Priority" opens from B as "B Priority").
        socd = PairInfo{s->kcs, s->socdMode, s->delay};
    else if (const auto* r = keys.currentAs<HigherKeyRs>())
        rs = PairInfo{r->kcs, 0, r->delay};
    else
        return {};
    return typeValue(keys.advancedType);
}

// pairType is a type number: with 6, keys of type 6 go, while a key of type 7 stays. The order of
// the kept keys is unchanged, which matters because prepareNew takes the first two codes as key A
// and key B.
std::vector<SelectedKey> withoutPairKeys(const std::vector<SelectedKey>& keys, int pairType) {
    std::vector<SelectedKey> kept;
    std::copy_if(keys.begin(), keys.end(), std::back_inserter(kept),
                 [pairType](const SelectedKey& key) { return key.advancedType != pairType; });
    return kept;
}

// The partner's position comes from the clicked key's own record. A key that holds neither pair
// record gives a selection of one.
QStringList pairSelection(int row, int col, const AdvancedKeys& keys) {
    QStringList selection = {keyPositionText(row, col)};
    if (const auto* s = keys.currentAs<HigherKeySocd>())
        selection << keyPositionText(s->row2, s->col2);
    else if (const auto* r = keys.currentAs<HigherKeyRs>())
        selection << keyPositionText(r->row2, r->col2);
    return selection;
}

// Equal neighbours fail as well: {0.5, 1.0, 1.0} is refused.
bool depthsRise(const std::array<double, 3>& depths) {
    return depths[0] < depths[1] && depths[1] < depths[2];
}

SaveCheck checkDks(const DksInfo& info) {
    return allZero(info.dks) ? SaveCheck::AtLeastOneKey : SaveCheck::Write;
}

// Missing keys are reported before bad depths, so a model with both problems yields AtLeastOneKey.
// One filled box out of three is enough.
SaveCheck checkMpt(const MptInfo& info) {
    if (allZero(info.dks))
        return SaveCheck::AtLeastOneKey;
    return depthsRise(info.dbs) ? SaveCheck::Write : SaveCheck::InvalidDepthValues;
}

SaveCheck checkMt(const MtInfo& info) {
    return allZero(info.dks) ? SaveCheck::AtLeastOneKey : SaveCheck::Write;
}

SaveCheck checkTgl(const TglInfo& info) {
    return info.kc == 0 ? SaveCheck::AtLeastOneKey : SaveCheck::Write;
}

SaveCheck checkEnd(const EndInfo& info) {
    return allZero(info.dks) ? SaveCheck::AtLeastOneKey : SaveCheck::Write;
}

// selectedKeys counts the keys chosen on the keyboard, while kcs holds the codes they will send,
// so two selected keys can still fail on an empty box. Unlike the allZero checks, a pair needs
// both codes.
SaveCheck checkPair(const PairInfo& info, int selectedKeys) {
    if (selectedKeys < 2)
        return SaveCheck::TwoKeys;
    if (info.kcs[0] == 0 || info.kcs[1] == 0)
        return SaveCheck::HaveTwoKeys;
    return SaveCheck::Write;
}

QString toastKeyOf(SaveCheck check) {
    switch (check) {
    case SaveCheck::TwoKeys:
        return QStringLiteral("messages.setAdvancedSelectTwoKeys");
    case SaveCheck::AtLeastOneKey:
        return QStringLiteral("messages.setAdvancedSelectAtLeastOneKey");
    case SaveCheck::HaveTwoKeys:
        return QStringLiteral("messages.setAdvancedSelectHaveTwoKeys");
    case SaveCheck::InvalidDepthValues:
        return QStringLiteral("messages.mptDepthMustIncrease");
    case SaveCheck::Write:
        break;
    }
    return {};
}

// Asks the catalogue's "basic" list, not basicCharacters(), so a change to the runs offered on the
// card does not alter which keys can be bound.
bool isBasicKey(int code) {
    const auto basic = keys::kindList("basic");
    return std::find(basic.begin(), basic.end(), code) != basic.end();
}

// An empty list passes, so a caller that needs a selection has to test for it separately.
bool allBindable(const std::vector<int>& ownCodes) {
    return std::all_of(ownCodes.begin(), ownCodes.end(), isBasicKey);
}

// 36 + 13 = 49 codes; 40 to 43 are left out, and of these 41 opens the extended list.
std::vector<int> basicCharacters() {
    std::vector<int> codes = codeRun(4, 39);
    append(codes, codeRun(44, 56));
    return codes;
}

// The runs are deliberately not sorted by code: the vector's order is handed on as the card's
// order, so 104 to 115 come right after 58 to 69.
std::vector<int> extendedCharactersB() {
    std::vector<int> codes = {41};
    append(codes, codeRun(58, 69));
    append(codes, codeRun(104, 115));
    append(codes, codeRun(70, 78));
    codes.push_back(83);
    append(codes, codeRun(88, 98));
    append(codes, codeRun(84, 87));
    return codes;
}

std::vector<int> extendedCharactersA() {
    std::vector<int> codes = extendedCharactersB();
    append(codes, codeRun(224, 230));
    return codes;
}

// The basic card comes first for any type. "dks" takes the longer extended list and the mouse card
// only with dksExtras, "end" takes the shorter list, and the remaining types get the longer one
// whatever dksExtras says.
std::vector<CharacterCard> characterCards(const QString& type, bool dksExtras) {
    const QString basic = QStringLiteral("messages.highKeyCharBasic");
    const QString extend = QStringLiteral("messages.highKeyCharExtend");
    std::vector<CharacterCard> cards = {{basic, basicCharacters()}};
    if (type == QLatin1String("dks")) {
        cards.push_back({extend, dksExtras ? extendedCharactersA() : extendedCharactersB()});
        if (dksExtras) {
            const auto mouse = keys::kindList("mouse");
            cards.push_back({QStringLiteral("messages.highKeyCharMouse"),
                             std::vector<int>(mouse.begin(), mouse.end())});
        }
    } else if (type == QLatin1String("end")) {
        cards.push_back({extend, extendedCharactersB()});
    } else {
        cards.push_back({extend, extendedCharactersA()});
    }
    return cards;
}

std::array<SocdVariant, 4> socdVariants() {
    const QString base = QStringLiteral("messages.advancedKeyDialogSocdMode");
    std::array<SocdVariant, 4> variants;
    // The index is the SOCD mode, so reordering these names would put the wrong text beside a
    // mode. Index 1 gives the title key ending in "APriority" and the description key ending in
    // "APriorityDesc".
    const std::array<const char*, 4> names = {"ThickCover", "APriority", "BPriority", "Neutral"};
    for (std::size_t i = 0; i < names.size(); ++i)
        variants[i] = {base + QLatin1String(names[i]),
                       base + QLatin1String(names[i]) + QStringLiteral("Desc")};
    return variants;
}

// QString::number ignores the user's locale, so 1.5 reads "1.50mm" with a point everywhere.
QString millimetres(double mm) {
    return QString::number(mm, 'f', 2) + QStringLiteral("mm");
}

} // namespace vantrel::ui::advanced
