/*
 * Turns a set of modifiers and one associated key into a combination code and hands it to the
 * keyboard store. A pick in the palette goes through setAssociated(), which stores the code, marks
 * it and enables the apply button. apply() then joins that code with the checked modifiers and the
 * first selected key, lets checkCombination() judge them, and awaits the store's write. The
 * trigger box runs separately: each change signal of the store calls refreshTrigger(). After a
 * successful write the selection and the editor go back to their starting state.
 */
#include "ui/custom_key/device_config_custom_key_combine.h"

#include "features/keys/key_catalogue.h"
#include "features/keys/key_code.h"
#include "features/keys/key_combination.h"
#include "features/keys/key_presentation.h"
#include "ui/custom_key/combination_rules.h"
#include "ui/custom_key/palette_key.h"
#include "ui/custom_key/palette_keyboard.h"
#include "ui/key_glyph_icons.h"
#include "ui/keyboard/key_selection.h"
#include "ui/keyboard/system_index.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {

// The table and m_modifiers share their index, so toggle i stands for bit i of this table. A
// longer table also needs a longer m_modifiers array.
struct ModifierToggle {
    const char* label;
    int bit;
};
// In the order the editor lists them.
constexpr std::array<ModifierToggle, 4> kModifierToggles = {{{"CTRL", keys::kModCtrl},
                                                             {"SHIFT", keys::kModShift},
                                                             {"WIN", keys::kModWin},
                                                             {"ALT", keys::kModAlt}}};
constexpr int kTriggerBoxSize = 64;
constexpr int kColumnSpacing = 24;
// Below this width the modifier and trigger columns become rows above and below the palette.
constexpr int kNarrowCombineWidth = 700;
constexpr int kTriggerGlyphSize = 32;

QLabel* columnTitle(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("combineTitle"));
    return title;
}

} // namespace

// Later entries of a multiple selection are ignored. The trigger box and apply() both ask here, so
// the key on show is the one that gets checked.
std::optional<std::pair<int, int>> firstSelectedPosition(const QStringList& activeKeys) {
    if (activeKeys.isEmpty())
        return std::nullopt;
    return keyPositionFrom(activeKeys.first());
}

DeviceConfigCustomKeyCombine::DeviceConfigCustomKeyCombine(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("DeviceConfigCustomKeyCombine"));
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setSpacing(kColumnSpacing);
    m_layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_left = new QWidget(this);
    auto* left = new QBoxLayout(QBoxLayout::TopToBottom, m_left);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(columnTitle(QStringLiteral("关联按键"), m_left));
    for (std::size_t i = 0; i < kModifierToggles.size(); ++i) {
        auto* toggle = new QPushButton(QString::fromLatin1(kModifierToggles[i].label), m_left);
        toggle->setObjectName(QStringLiteral("modifierToggle"));
        toggle->setCheckable(true);
        m_modifiers[i] = toggle;
        left->addWidget(toggle);
    }
    left->addStretch(1);
    m_layout->addWidget(m_left);

    i18n::MessageCatalogue& catalogue = context.catalogue;
    // The `true` asks for plain text, so these keys show labels and no glyphs.
    m_palette = new PaletteKeyboard(
        [&catalogue](const QString& key) { return catalogue.findMessage(key); }, true, this);
    // Picking is enough to associate a key, so `activated` is not connected; nothing is written
    // before apply().
    connect(m_palette, &PaletteKeyboard::picked, this, [this](int code) { setAssociated(code); });
    m_layout->addWidget(m_palette, 1);

    m_right = new QWidget(this);
    auto* right = new QBoxLayout(QBoxLayout::TopToBottom, m_right);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(columnTitle(QStringLiteral("触发按键"), m_right));
    m_trigger = new QLabel(m_right);
    m_trigger->setObjectName(QStringLiteral("activeKey"));
    m_trigger->setAlignment(Qt::AlignCenter);
    m_trigger->setFixedSize(kTriggerBoxSize, kTriggerBoxSize);
    right->addWidget(m_trigger);
    m_apply = new QPushButton(QStringLiteral("应用"), m_right);
    m_apply->setObjectName(QStringLiteral("combineApply"));
    connect(m_apply, &QPushButton::clicked, this, [this] { apply(); });
    right->addWidget(m_apply);
    right->addStretch(1);
    m_layout->addWidget(m_right);

    // These calls touch the toggles, the palette, the apply button and the trigger box, so they
    // must follow the creation of all of them. The editor starts with CTRL checked and apply
    // disabled.
    resetModifiers();
    setAssociated(std::nullopt);
    KeyboardStore& store = context.session.keyboard();
    connect(&store, &KeyboardStore::changed, this, &DeviceConfigCustomKeyCombine::refreshTrigger);
    refreshTrigger();
}

DeviceConfigCustomKeyCombine::~DeviceConfigCustomKeyCombine() {
    m_flows.cancel();
}

// The side columns always run across the main direction: vertical lists beside the palette, or
// horizontal rows above and below it. A width of exactly 700 still counts as wide.
void DeviceConfigCustomKeyCombine::fitWidth(int width) {
    const bool narrow = width < kNarrowCombineWidth;
    // Directions change only when the threshold is crossed; the initial false matches the
    // left-to-right layout of the constructor. The casts below rely on both columns having been
    // given a QBoxLayout there.
    if (narrow != m_narrow) {
        m_narrow = narrow;
        const auto across = narrow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        m_layout->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        static_cast<QBoxLayout*>(m_left->layout())->setDirection(across);
        static_cast<QBoxLayout*>(m_right->layout())->setDirection(across);
    }
    const QMargins margins = m_layout->contentsMargins();
    int room = width - margins.left() - margins.right();
    // Side by side, the palette gives up both columns and the two gaps between the three parts.
    // With margins of 10 and columns of 80, a width of 900 leaves 900 - 20 - 160 - 48 = 672;
    // stacked, it would keep 880.
    if (!narrow)
        room -= m_left->sizeHint().width() + m_right->sizeHint().width() + 2 * kColumnSpacing;
    m_palette->fitWidth(room);
}

// Returns null for a bit that is not in the table, including a mask of several bits.
QPushButton* DeviceConfigCustomKeyCombine::modifierButton(int bit) const {
    for (std::size_t i = 0; i < kModifierToggles.size(); ++i)
        if (kModifierToggles[i].bit == bit)
            return m_modifiers[i];
    return nullptr;
}

// Nothing checked gives 0; CTRL and ALT checked give kModCtrl | kModAlt.
int DeviceConfigCustomKeyCombine::modifierMask() const {
    int mask = 0;
    for (std::size_t i = 0; i < kModifierToggles.size(); ++i)
        if (m_modifiers[i]->isChecked())
            mask |= kModifierToggles[i].bit;
    return mask;
}

// The stored code, the palette's mark and the apply button change together here, so m_associated
// should not be set elsewhere. Passing nullopt removes the mark and disables apply.
void DeviceConfigCustomKeyCombine::setAssociated(std::optional<int> code) {
    m_associated = code;
    highlightPaletteKeys(m_palette, code);
    m_apply->setEnabled(code.has_value());
}

void DeviceConfigCustomKeyCombine::resetModifiers() {
    for (std::size_t i = 0; i < kModifierToggles.size(); ++i)
        m_modifiers[i]->setChecked(kModifierToggles[i].bit == keys::kModCtrl);
}

void DeviceConfigCustomKeyCombine::refreshTrigger() {
    const KeyboardStore& store = m_context.session.keyboard();
    const auto position = firstSelectedPosition(store.activeKeys());
    m_trigger->setPixmap({});
    if (!position) {
        m_triggerText = QStringLiteral("-");
    } else {
        // A code without a label is shown as its number, so an unlabelled 300 reads "300".
        const int code = store.getKeycode(position->first, position->second);
        if (keys::isCombination(code)) {
            m_triggerText = keys::utf8Text(keys::kCombineGlyph);
        } else {
            const QString label = keys::keyLabel(code);
            m_triggerText = label.isEmpty() ? QString::number(code) : label;
        }
    }
    // The glyph name in m_triggerText doubles as the switch between picture and text, and
    // triggerText() returns it in both cases.
    if (m_triggerText == keys::utf8Text(keys::kCombineGlyph))
        m_trigger->setPixmap(
            keyGlyphIcon(m_triggerText).pixmap(kTriggerGlyphSize, kTriggerGlyphSize));
    else
        m_trigger->setText(m_triggerText);
}

QCoro::Task<void> DeviceConfigCustomKeyCombine::apply() {
    UiContext& context = m_context;
    KeyboardStore& store = context.session.keyboard();
    const auto position = firstSelectedPosition(store.activeKeys());
    // Without a selected key the request keeps its default for the advanced key, and hasTrigger is
    // false. A position for which keyAt() finds no record counts as having no advanced key.
    CombinationRequest request;
    request.hasTrigger = position.has_value();
    request.associatedKey = m_associated;
    request.modifierMask = modifierMask();
    if (position) {
        const KeyRecord* trigger = keyAt(store.keyboardLayout(), position->first, position->second);
        request.triggerHasAdvancedKey = trigger && trigger->advancedKeys.has_value();
    }
    const CombinationOutcome outcome = checkCombination(request);
    if (const auto* refusal = std::get_if<CombinationRefusal>(&outcome)) {
        if (context.toasts)
            context.toasts->show(ToastKind::Error,
                                 refusal->isMessageKey ? context.tr(refusal->text) : refusal->text);
        co_return;
    }
    // std::get throws if the outcome still holds a refusal, so this must stay after the branch
    // that returns on one.
    const int code = std::get<keys::KeyCode>(outcome);
    const int system = systemIndex(context.session);
    // A failed write keeps the editor as it was and says nothing more (the store reports it).
    const auto write = co_await m_flows.attempt(store.setCombineKeyCode(code, system));
    if (!write.ok())
        co_return;
    if (context.toasts)
        context.toasts->show(ToastKind::Success, combinationAppliedText());
    // Reached only after a successful write. Clearing the associated key disables apply, so the
    // next combination needs a new pick.
    store.clearSelection();
    setAssociated(std::nullopt);
    resetModifiers();
}

} // namespace vantrel::ui
