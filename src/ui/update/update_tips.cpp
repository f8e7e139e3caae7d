/*
 * Shows the tips side by side, one grid column for each, with the title above its text. The
 * constructor creates the labels and leaves their wording to retranslate(), which can be called
 * again after a language change without rebuilding the layout.
 */
#include "ui/update/update_tips.h"

#include "ui/window_context.h"

#include <QGridLayout>
#include <QLabel>

namespace vantrel::ui {

namespace {
// Holds message keys, not display text; retranslate() looks them up.
struct Tip {
    const char* title;
    const char* text;
};
// The count has to match the label arrays in the class, since the loops run over kTips and use the
// same index for m_titles and m_texts.
constexpr std::array<Tip, 3> kTips = {{
    {"messages.updatePrepare", "messages.updatePrepareDesc"},
    {"messages.updateTime", "messages.updateTimeDesc"},
    {"messages.updateFail", "messages.updateFailDesc"},
}};
} // namespace

UpdateTips::UpdateTips(UiContext& context, QWidget* parent) : QFrame(parent), m_context(context) {
    setObjectName(QStringLiteral("pageCard"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setHorizontalSpacing(24);
    layout->setVerticalSpacing(4);
    for (std::size_t i = 0; i < kTips.size(); ++i) {
        m_titles[i] = new QLabel(this);
        m_titles[i]->setObjectName(QStringLiteral("updateTipTitle"));
        m_texts[i] = new QLabel(this);
        m_texts[i]->setObjectName(QStringLiteral("pageHint"));
        m_texts[i]->setWordWrap(true);
        m_texts[i]->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        layout->addWidget(m_titles[i], 0, int(i));
        layout->addWidget(m_texts[i], 1, int(i));
        layout->setColumnStretch(int(i), 1);
    }
    // Must come after the loop, because it writes to the labels the loop creates.
    retranslate();
}

void UpdateTips::retranslate() {
    for (std::size_t i = 0; i < kTips.size(); ++i) {
        m_titles[i]->setText(m_context.tr(QString::fromLatin1(kTips[i].title)));
        m_texts[i]->setText(m_context.tr(QString::fromLatin1(kTips[i].text)));
    }
}

} // namespace vantrel::ui
