/*
 * Lays a dimmed sheet over the window and centres a panel on it that explains one advanced key
 * type. The constructor turns the type into a message prefix, and the texts particular to the type
 * are looked up as that prefix plus a suffix. The explanation and the demonstration are built as
 * two separate blocks, which fit() puts side by side or one above the other, and places again
 * whenever the window is resized. For SOCD, buttons pass their index to the demonstration through
 * chooseVariant(). Both closing buttons and a click outside the panel end in close(), which also
 * deletes the dialog.
 */
#include "ui/advanced_keys/advanced_key_help_dialog.h"

#include "ui/advanced_keys/advanced_key_rules.h"
#include "ui/advanced_keys/demo_view.h"
#include "ui/theme.h"
#include "ui/window_context.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {

// How many features each type lists.
int featureCount(const QString& type) {
    // The count has to match the numbered messages in the catalogue, since the constructor asks
    // for Feature1 up to this number: "mpt" reads Feature1 to Feature3. A type not named here gets
    // 2.
    if (type == QLatin1String("mpt"))
        return 3;
    if (type == QLatin1String("dks") || type == QLatin1String("socd") ||
        type == QLatin1String("end"))
        return 4;
    return 2;
}

// The object name is what the dialog's style sheet selects on, for example #helpTip. The
// description passes an empty name and so matches none of those rules.
QLabel* wrapped(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// Compared with the panel's width, not the window's. The panel is at least 40 narrower than the
// window, so the blocks are stacked when the window is less than 940 wide.
constexpr int kNarrowDialogWidth = 900;

} // namespace

AdvancedKeyHelpDialog::AdvancedKeyHelpDialog(UiContext& context, const QString& type,
                                             QWidget* window)
    : QWidget(window), m_context(context), m_type(type) {
    setObjectName(QStringLiteral("advancedKeyHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(
        QStringLiteral(
            "#helpPanel { background: #1f2024; border: 1px solid #3a3c42; border-radius: 14px; }"
            "#helpTitle { font-size: 20px; font-weight: 700; color: #ffffff; }"
            "#helpHeading { font-weight: 700; color: #b9a8ff; margin-top: 6px; }"
            "#helpTip { color: #ffd24a; }"
            "#helpClose { font-size: 18px; padding: 0px; }"
            "#socdModeButton:checked { background: #2e2748; color: #ffffff; border: 1px solid %1; "
            "}")
            .arg(QString::fromLatin1(kAccentColour)));
    // type must not be empty, as its first letter is replaced in place. "dks" becomes "Dks", and
    // text("Title") then looks up "messages.advancedKeyDialogDksTitle".
    QString name = type;
    name[0] = name[0].toUpper();
    m_prefix = QStringLiteral("messages.advancedKeyDialog") + name;

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("helpPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(22, 16, 22, 18);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->addWidget(wrapped(text(QStringLiteral("Title")), QStringLiteral("helpTitle"), m_panel),
                      1);
    m_close = new QPushButton(QStringLiteral("×"), m_panel);
    m_close->setObjectName(QStringLiteral("helpClose"));
    m_close->setFixedSize(32, 32);
    header->addWidget(m_close, 0, Qt::AlignTop);
    layout->addLayout(header);

    // Description and features; the demonstration beside them, or below on a narrow window.
    m_about = new QWidget(m_panel);
    auto* about = new QVBoxLayout(m_about);
    about->setContentsMargins(0, 0, 0, 0);
    about->setSpacing(8);
    about->addWidget(
        wrapped(context.tr(QStringLiteral("messages.advancedKeyDialogFunctionPrinciple")),
                QStringLiteral("helpHeading"), m_about));
    about->addWidget(wrapped(text(QStringLiteral("Description")), QString(), m_about));
    about->addWidget(wrapped(context.tr(QStringLiteral("messages.advancedKeyDialogCoreFeatures")),
                             QStringLiteral("helpHeading"), m_about));
    for (int i = 1; i <= featureCount(type); ++i)
        about->addWidget(wrapped(QStringLiteral("✓  ") + text(QStringLiteral("Feature%1").arg(i)),
                                 QStringLiteral("helpFeature"), m_about));
    // Uses find() instead of text(), so that a missing or empty tip can be recognised and its
    // whole row left out.
    const auto tip = context.catalogue.find(m_prefix + QStringLiteral("Tip"));
    if (tip && !tip->isEmpty()) {
        // The tip is marked with the light bulb (a picture: not every font has the emoji).
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* bulb = new QLabel(m_about);
        bulb->setPixmap(themeIcon(QStringLiteral("lightbulb")).pixmap(18, 18));
        bulb->setAccessibleName(QStringLiteral("💡"));
        row->addWidget(bulb, 0, Qt::AlignTop);
        row->addWidget(wrapped(*tip, QStringLiteral("helpTip"), m_about), 1);
        about->addLayout(row);
    }
    about->addStretch(1);

    m_video = new QWidget(m_panel);
    auto* video = new QVBoxLayout(m_video);
    video->setContentsMargins(0, 0, 0, 0);
    video->setSpacing(8);
    video->addWidget(wrapped(context.tr(QStringLiteral("messages.advancedKeyDialogVideoTutorial")),
                             QStringLiteral("helpHeading"), m_video));
    // For other types the array keeps its null pointers. The loop runs over m_variants, so
    // socdVariants() has to supply at least four entries.
    if (type == QLatin1String("socd")) {
        auto* variants = new QHBoxLayout;
        variants->setSpacing(6);
        const auto names = advanced::socdVariants();
        for (std::size_t mode = 0; mode < m_variants.size(); ++mode) {
            m_variants[mode] = new QPushButton(context.tr(names[mode].titleKey), m_video);
            m_variants[mode]->setObjectName(QStringLiteral("socdModeButton"));
            m_variants[mode]->setCheckable(true);
            m_variants[mode]->setToolTip(context.tr(names[mode].descriptionKey));
            variants->addWidget(m_variants[mode], 1);
            connect(m_variants[mode], &QPushButton::clicked, this,
                    [this, mode] { chooseVariant(int(mode)); });
        }
        video->addLayout(variants);
    }
    m_demo = new DemoView(m_video);
    m_demo->setType(type);
    m_demo->playButton()->setToolTip(context.tr(QStringLiteral("messages.demoPlayPause")));
    video->addWidget(m_demo, 1);
    video->addWidget(wrapped(
        context.catalogue.translate(QStringLiteral("messages.advancedKeyDialogObserveTrigger"),
                                    {{QStringLiteral("title"), text(QStringLiteral("Title"))}}),
        QStringLiteral("helpObserve"), m_video));

    auto* scroll = new QScrollArea(m_panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* bodyWidget = new QWidget(scroll);
    m_body = new QGridLayout(bodyWidget);
    m_body->setContentsMargins(0, 0, 6, 0);
    m_body->setSpacing(18);
    scroll->setWidget(bodyWidget);
    layout->addWidget(scroll, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    m_understand = new QPushButton(
        context.tr(QStringLiteral("messages.advancedKeyDialogIUnderstand")), m_panel);
    m_understand->setObjectName(QStringLiteral("primaryButton"));
    footer->addWidget(m_understand);
    layout->addLayout(footer);

    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_understand, &QPushButton::clicked, this, &QWidget::close);
    // chooseVariant() uses every button and m_demo without testing them, so it is called only when
    // the buttons exist and after the demonstration has been built.
    if (m_variants[0])
        chooseVariant(0);
    // The window does not lay this dialog out, so the dialog watches the window's resize events
    // itself. Qt drops the filter when the dialog is destroyed.
    window->installEventFilter(this);
    fit();
    show();
    raise();
}

QString AdvancedKeyHelpDialog::text(const QString& suffix) const {
    return m_context.tr(m_prefix + suffix);
}

void AdvancedKeyHelpDialog::chooseVariant(int mode) {
    // The buttons are in no exclusive group, so each is set here. A click on the checked button
    // has already unchecked it, and this checks it again.
    for (std::size_t i = 0; i < m_variants.size(); ++i)
        m_variants[i]->setChecked(int(i) == mode);
    m_demo->setType(m_type, mode);
}

// A window of 1280 by 800 gives a panel of 1100 by 720 at (90, 40), both sizes held by their caps.
// At 920 wide the panel is 880, below 900, so the demonstration goes under the text.
void AdvancedKeyHelpDialog::fit() {
    QWidget* window = parentWidget();
    setGeometry(window->rect());
    const int width = std::min(window->width() - 40, 1100);
    const int height = std::min(window->height() - 40, 720);
    m_panel->setGeometry((window->width() - width) / 2, (window->height() - height) / 2, width,
                         height);
    const bool narrow = width < kNarrowDialogWidth;
    m_body->removeWidget(m_about);
    m_body->removeWidget(m_video);
    m_body->addWidget(m_about, 0, 0);
    m_body->addWidget(m_video, narrow ? 1 : 0, narrow ? 0 : 1);
    m_body->setColumnStretch(0, 1);
    // A grid keeps the stretch of an emptied column, so column 1 has to go back to 0 or it would
    // still claim half the width when the blocks are stacked.
    m_body->setColumnStretch(1, narrow ? 0 : 1);
    m_demo->setMinimumHeight(narrow ? 220 : 300);
}

bool AdvancedKeyHelpDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fit();
    // The resize is only observed: the base class returns false, so the window still handles its
    // own event.
    return QWidget::eventFilter(watched, event);
}

void AdvancedKeyHelpDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 150));
}

// Clicks that labels and bare parts of the panel ignore travel up to this widget, so the position
// has to be tested. It and the panel's geometry are both in this widget's coordinates.
void AdvancedKeyHelpDialog::mouseReleaseEvent(QMouseEvent* event) {
    // The dimmed surround closes; the panel takes its own clicks.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

} // namespace vantrel::ui
