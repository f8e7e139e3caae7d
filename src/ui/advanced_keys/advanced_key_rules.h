#pragma once

// The advanced key page's rules without widgets: the type menu and its gate, the seven editor
// models with their defaults, how a clicked key fills them, what each editor's save checks, the
// character cards and the "basic characters only" rule.

#include "features/advanced_keys/advanced_key_entries.h"
#include "ui/keyboard/key_selection.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace vantrel::ui::advanced {

// The type values of the menu, in menu order ("rs" only from protocol 1.0.9.0).
QStringList typeMenu(bool offersRs);
// The catalogue key of a type's menu label ("messages.highKeyMenuSocd").
QString menuLabelKey(const QString& type);
// The type number (1 "dks" … 7 "rs") and back; 0 / empty for anything else.
int typeNumber(const QString& type);
QString typeValue(int number);
bool isPairType(const QString& type);

inline constexpr double kMinTravelMm = 0.1;
inline constexpr double kMaxTravelMm = 3.3;
inline constexpr int kMaxMtDelayMs = 1000;
inline constexpr int kMaxShortDelayMs = 50; // END, SOCD and RS
inline constexpr int kTglDelayMs = 200;

struct DksInfo {
    std::array<int, 4> dks{};
    std::array<int, 4> trps{};
    double db = 1.5;
    double db2 = 3.0;
};
struct MptInfo {
    std::array<int, 3> dks{};
    std::array<double, 3> dbs{0.5, 1.0, 1.5};
};
struct MtInfo {
    std::array<int, 2> dks{}; // tap, hold
    int delay = 200;
};
struct TglInfo {
    int kc = 0;
    int delay = kTglDelayMs;
};
struct EndInfo {
    std::array<int, 2> dks{}; // press, release
    int delay = 0;
};
// SOCD (with `mode`, the `SocdMode` seen from key A) and RS.
struct PairInfo {
    std::array<int, 2> kcs{}; // key A's and key B's output codes
    int mode = 0;
    int delay = 0;
};

// The seven models the page holds for its whole life.
struct EditorModels {
    DksInfo dks{{}, {}, 1.4, 3.0}; // until a key is clicked
    MptInfo mpt;
    MtInfo mt;
    TglInfo tgl;
    EndInfo end;
    PairInfo socd;
    PairInfo rs;

    // The editor's reset when it leaves the view.
    void reset(const QString& type);
    void resetAll();
    // A click on a key without an advanced function, for the current type: the model prepared
    // for a new binding with the clicked key's code (`keyCode`), or for a pair the codes of the
    // first two selected keys (`selectedCodes`, 0 for a missing one).
    void prepareNew(const QString& type, int keyCode, const std::vector<int>& selectedCodes);
    // A click on a key with an advanced function: fills that type's model from the key's
    // record; yields the type value (empty when the key has none).
    QString fillFrom(const AdvancedKeys& keys);
};

// Two-key types: the selection once the clicked key has no function of the current type's kind
// (keys holding that pair type are dropped).
struct SelectedKey {
    int row = 0;
    int col = 0;
    int code = 0;
    int advancedType = 0;
};
std::vector<SelectedKey> withoutPairKeys(const std::vector<SelectedKey>& keys, int pairType);
// The selection after clicking a key of a stored pair: the key, then its partner.
QStringList pairSelection(int row, int col, const AdvancedKeys& keys);

// What an editor's save yields before anything is written.
enum class SaveCheck { Write, AtLeastOneKey, InvalidDepthValues, TwoKeys, HaveTwoKeys };
SaveCheck checkDks(const DksInfo& info);
SaveCheck checkMpt(const MptInfo& info);
SaveCheck checkMt(const MtInfo& info);
SaveCheck checkTgl(const TglInfo& info);
SaveCheck checkEnd(const EndInfo& info);
SaveCheck checkPair(const PairInfo& info, int selectedKeys);
// The catalogue key of a check's toast; empty when it shows none.
QString toastKeyOf(SaveCheck check);
// The three depths rise strictly.
bool depthsRise(const std::array<double, 3>& depths);

// Advanced keys bind only keys whose own code is a basic character.
bool isBasicKey(int code);
// Whether every selected key may take an advanced function.
bool allBindable(const std::vector<int>& ownCodes);

// The character cards of the right-hand column for a type, in order.
struct CharacterCard {
    QString titleKey;
    std::vector<int> codes;
};
std::vector<CharacterCard> characterCards(const QString& type, bool dksExtras);
std::vector<int> basicCharacters();
std::vector<int> extendedCharactersA();
std::vector<int> extendedCharactersB();

// The SOCD variants of the help dialog, in `SocdMode` order: catalogue keys of the title and
// the description.
struct SocdVariant {
    QString titleKey;
    QString descriptionKey;
};
std::array<SocdVariant, 4> socdVariants();

// Millimetres as the editors show them: two decimals and "mm".
QString millimetres(double mm);

} // namespace vantrel::ui::advanced

namespace vantrel::ui::advanced {

// Lets a repeated notice through at most once per `everyMs`.
struct NoticeLimit {
    qint64 everyMs = 800;
    std::optional<qint64> last;
    bool allow(qint64 nowMs) {
        if (last && nowMs - *last < everyMs)
            return false;
        last = nowMs;
        return true;
    }
};

} // namespace vantrel::ui::advanced
