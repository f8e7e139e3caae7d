/*
 * Offers the switch models as a column of brand buttons beside a grid of cards for the chosen
 * brand. Choosing a brand leads through chooseBrand to rebuildSwitches, which creates the cards,
 * and placeSwitches, which arranges them by the width available. A card click moves the highlight
 * and emits attachRequested; the form itself writes nothing to the keyboard. In the other
 * direction, showKey takes the selected key's record, finds its switch in the library and brings
 * up that brand and card. The highlight is kept as an axis id, so it can be applied again to newly
 * created cards.
 */
#include "ui/performance/device_performance_form.h"

#include "ui/performance/switch_brands.h"
#include "ui/performance/switch_picture.h"
#include "ui/window_context.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
constexpr int kCardWidth = 150;
constexpr int kCardHeight = 104;
constexpr int kGridSpacing = 10;

// Matches by prefix, so zh-CN and zh-TW both count. The result is passed to switchBrands, which is
// why retranslate fetches the brands again.
bool speaksChinese(const UiContext& context) {
    return context.catalogue.locale().startsWith(QLatin1String("zh"));
}
} // namespace

DevicePerformanceForm::DevicePerformanceForm(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("DevicePerformanceForm"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto* brands = new QWidget(this);
    brands->setObjectName(QStringLiteral("brandColumn"));
    m_brandColumn = new QVBoxLayout(brands);
    m_brandColumn->setContentsMargins(0, 0, 0, 0);
    m_brandColumn->setSpacing(6);
    m_brandGroup = new QButtonGroup(this);
    layout->addWidget(brands, 0, Qt::AlignTop);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_switchArea = new QWidget;
    auto* areaLayout = new QVBoxLayout(m_switchArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_empty = new QLabel(m_switchArea);
    m_empty->setObjectName(QStringLiteral("pageHint"));
    m_empty->setWordWrap(true);
    areaLayout->addWidget(m_empty);
    m_switchGrid = new QGridLayout;
    m_switchGrid->setSpacing(kGridSpacing);
    m_switchGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    areaLayout->addLayout(m_switchGrid);
    areaLayout->addStretch(1);
    scroll->setWidget(m_switchArea);
    layout->addWidget(scroll, 1);
    // Room for one row of cards with a gap above and below: 104 + 2 * 10 = 124.
    setMinimumHeight(kCardHeight + 2 * kGridSpacing);

    PerformanceStore& performance = context.session.performance();
    connect(&performance, &PerformanceStore::switchesChanged, this, [this] {
        rebuildBrands();
        // The pointer leads into m_key, which showKey assigns. That works because showKey builds a
        // separate optional from the record before assigning it.
        showKey(m_key ? &*m_key : nullptr);
    });
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &DevicePerformanceForm::retranslate);
    rebuildBrands();
}

QList<QPushButton*> DevicePerformanceForm::brandButtons() const {
    QList<QPushButton*> buttons;
    for (QAbstractButton* button : m_brandGroup->buttons())
        buttons << static_cast<QPushButton*>(button);
    return buttons;
}

QList<QPushButton*> DevicePerformanceForm::switchButtons() const {
    return m_switchButtons;
}

void DevicePerformanceForm::rebuildBrands() {
    for (QAbstractButton* button : m_brandGroup->buttons()) {
        // deleteLater keeps the old button alive until control returns to the event loop; taking
        // it out of the group at once keeps it out of the later loops over buttons().
        m_brandGroup->removeButton(button);
        button->deleteLater();
    }
    const SwitchLibrary& library = m_context.session.performance().switches();
    const auto brands = switchBrands(library, speaksChinese(m_context));
    for (const SwitchBrand& brand : brands) {
        auto* button = new QPushButton(brand.label, m_brandColumn->parentWidget());
        button->setObjectName(QStringLiteral("brandButton"));
        button->setCheckable(true);
        button->setProperty("brand", brand.key);
        m_brandGroup->addButton(button);
        m_brandColumn->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, key = brand.key] { chooseBrand(key); });
    }
    // The chosen brand survives a rebuild if it is still offered; otherwise the first one is
    // taken. On the first call m_brand is still empty. front() needs switchBrands to return at
    // least one entry.
    const bool known = std::any_of(brands.begin(), brands.end(),
                                   [this](const SwitchBrand& b) { return b.key == m_brand; });
    chooseBrand(known ? m_brand : brands.front().key);
    retranslate();
}

void DevicePerformanceForm::chooseBrand(const QString& brand) {
    // Clicking the brand already shown keeps its cards and only sets the check marks again. With
    // no cards present, the list is built on every call.
    const bool changed = brand != m_brand || m_switchButtons.isEmpty();
    m_brand = brand;
    for (QAbstractButton* button : m_brandGroup->buttons())
        button->setChecked(button->property("brand").toString() == brand);
    if (changed)
        rebuildSwitches();
}

void DevicePerformanceForm::rebuildSwitches() {
    qDeleteAll(m_switchButtons);
    m_switchButtons.clear();
    const SwitchLibrary& library = m_context.session.performance().switches();
    for (const OfferedSwitch* offered : switchesOfBrand(library, m_brand)) {
        auto* card = new QPushButton(m_switchArea);
        card->setObjectName(QStringLiteral("switchCard"));
        card->setCheckable(true);
        card->setFixedSize(kCardWidth, kCardHeight);
        card->setProperty("axisId", offered->axisId);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(6, 6, 6, 6);
        column->setSpacing(2);
        column->addWidget(new SwitchPicture(QColor(offered->color), card), 0, Qt::AlignHCenter);
        auto* name = new QLabel(card);
        name->setObjectName(QStringLiteral("switchName"));
        name->setAlignment(Qt::AlignCenter);
        name->setWordWrap(true);
        // The label is rich text, so the color, name and travel are escaped: a name containing <
        // shows as written. Passing all three to one arg call replaces the markers in a single
        // pass, so a %3 inside a name is not filled in.
        name->setTextFormat(Qt::RichText);
        name->setText(QStringLiteral("<span style=\"color:%1\">%2</span>"
                                     "<span style=\"color:#a6a8ad\">%3</span>")
                          .arg(offered->color.toHtmlEscaped(), offered->name.toHtmlEscaped(),
                               switchTravelLabel(*offered).toHtmlEscaped()));
        // Lets clicks on the text through to the card beneath, which is the button that handles
        // them.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(name, 1);
        // The handler keeps its own copy of the switch, so a later click does not depend on the
        // pointer from the library.
        const OfferedSwitch chosen = *offered;
        connect(card, &QPushButton::clicked, this, [this, chosen] {
            m_highlighted = chosen.axisId;
            refreshHighlight();
            emit attachRequested(chosen);
        });
        m_switchButtons << card;
    }
    // The column count is at least 1, so 0 never matches and placeSwitches has to lay out the new
    // cards even at an unchanged width.
    m_columns = 0;
    placeSwitches();
    // A missing library says why; a brand may simply offer nothing for this keyboard.
    m_libraryMissing = library.empty();
    m_empty->setVisible(m_switchButtons.isEmpty());
    retranslateEmpty();
    refreshHighlight();
}

void DevicePerformanceForm::placeSwitches() {
    const int width = std::max(1, m_switchArea->width());
    // The last column needs no gap after it, hence the spacing added to the width. Three cards
    // take 470: (470 + 10) / 160 is 3, while a width of 469 gives 2.
    const int columns = std::max(1, (width + kGridSpacing) / (kCardWidth + kGridSpacing));
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (QPushButton* card : std::as_const(m_switchButtons))
        m_switchGrid->removeWidget(card);
    // Fills row by row: with 3 columns, card 7 goes to row 2, column 1, both counted from 0.
    for (int i = 0; i < m_switchButtons.size(); ++i)
        m_switchGrid->addWidget(m_switchButtons[i], i / columns, i % columns);
}

void DevicePerformanceForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeSwitches();
}

// Uses click(), so this takes the same path as a user's click and emits attachRequested. Only
// cards of the brand on show are searched; an id from another brand does nothing.
void DevicePerformanceForm::chooseSwitch(int axisId) {
    for (QPushButton* card : std::as_const(m_switchButtons))
        if (card->property("axisId").toInt() == axisId)
            card->click();
}

void DevicePerformanceForm::showKey(const TravelRecord* key) {
    m_key = key ? std::optional(*key) : std::nullopt;
    const SwitchLibrary& library = m_context.session.performance().switches();
    const OfferedSwitch* current = key ? library.switchOf(*key) : nullptr;
    // A known switch brings up its brand before the highlight moves, since changing the brand may
    // replace the cards. A key whose switch is not in the library keeps the current brand and
    // leaves no card highlighted.
    if (current) {
        chooseBrand(current->brand);
        m_highlighted = current->axisId;
    } else if (!key) {
        // Nothing selected: the first switch of the brand.
        const auto shown = switchesOfBrand(library, m_brand);
        m_highlighted = shown.empty() ? std::nullopt : std::optional(shown.front()->axisId);
    } else {
        m_highlighted.reset();
    }
    refreshHighlight();
}

// Sets every card from m_highlighted. This also undoes the toggle a click causes: clicking the
// highlighted card would otherwise uncheck it.
void DevicePerformanceForm::refreshHighlight() {
    for (QPushButton* card : std::as_const(m_switchButtons))
        card->setChecked(m_highlighted && card->property("axisId").toInt() == *m_highlighted);
}

// Two causes leave the grid empty, and m_libraryMissing tells them apart: no switches at all, or
// none for this brand.
void DevicePerformanceForm::retranslateEmpty() {
    m_empty->setText(m_context.tr(m_libraryMissing ? QStringLiteral("messages.switchListEmpty")
                                                   : QStringLiteral("messages.switchBrandEmpty")));
}

void DevicePerformanceForm::retranslate() {
    retranslateEmpty();
    const SwitchLibrary& library = m_context.session.performance().switches();
    const auto brands = switchBrands(library, speaksChinese(m_context));
    // Buttons are matched by their brand property, not by position. The key "other" has its own
    // message, with the brand's label passed as the alternative.
    for (QAbstractButton* button : m_brandGroup->buttons())
        for (const SwitchBrand& brand : brands)
            if (button->property("brand").toString() == brand.key)
                button->setText(
                    brand.key == QLatin1String("other")
                        ? m_context.trOr(QStringLiteral("messages.otherBrand"), brand.label)
                        : brand.label);
}

} // namespace vantrel::ui
