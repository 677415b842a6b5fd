#include "screens/account/ResumeView.h"

#include "model/AppModel.h"
#include "platform/Clock.h"
#include "screens/AccountTexts.h"
#include "screens/account/Hero.h"
#include "shell/CapsuleButton.h"
#include "shell/Look.h"

#include <QVBoxLayout>

namespace veltrano {

ResumeView::ResumeView(AppModel& model, RideCheckpoint checkpoint, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_checkpoint(std::move(checkpoint))
    , m_clock(clock)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 24, 40, 36);
    column->setSpacing(24);
    m_hero = new Hero(QStringLiteral("arrow.clockwise.circle.fill"), Look::color(Theme::Color::accent),
                      ResumeTexts::title(), ResumeTexts::message(m_checkpoint));
    column->addWidget(m_hero);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(12);
    auto* resume = new CapsuleButton(ResumeTexts::resumeTitle(m_checkpoint, m_clock.now()),
                                     CapsuleButton::Kind::primary);
    resume->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    resume->makeDefault(this);
    m_resume = resume;
    connect(resume, &QAbstractButton::clicked, this, [this] { m_model.resume(m_checkpoint); });
    buttons->addWidget(resume);
    m_end = new CapsuleButton(ResumeTexts::endTitle(), CapsuleButton::Kind::secondary);
    m_end->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_end, &QAbstractButton::clicked, this, [this] { m_model.endLeftover(m_checkpoint); });
    buttons->addWidget(m_end);
    column->addLayout(buttons);
    column->addStretch();
}

void ResumeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The paused minutes as of now; nothing refreshes them while the screen shows.
    m_resume->setText(ResumeTexts::resumeTitle(m_checkpoint, m_clock.now()));
}

} // namespace veltrano
