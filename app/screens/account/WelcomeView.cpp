/*
 * Lays out the signed-out screen as one column of three parts: a banner that can disappear, a
 * scrolling middle and a fixed block of sign-in choices. Presses change the model or ask it to act
 * and never touch the widgets directly. The banner and the error line are refreshed from the model
 * by follow(), which runs at the end of construction and on the two matching change signals. The
 * helpers at the top paint the decorations and set the essay's line spacing.
 */
#include "screens/account/WelcomeView.h"

#include "base/Text.h"
#include "model/AppModel.h"
#include "screens/WelcomeFlow.h"
#include "screens/account/AccountParts.h"
#include "screens/account/SocialButtons.h"
#include "service/Website.h"
#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veltrano {

namespace {

// The green confirmation behind the account-deleted banner.
class BannerBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor green = Look::color(Theme::Color::green);
        // The outline is one unit wide and centred on its path, so the path is inset by half a
        // unit. In a box 100 wide it runs from 0.5 to 99.5 and the stroke covers 0 to 100, with
        // nothing clipped at the edge.
        const QPainterPath shape = Look::continuousRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10);
        painter.fillPath(shape, Look::faded(green, 0.16));
        painter.setPen(QPen(Look::faded(green, 0.45), 1));
        painter.drawPath(shape);
    }
};

// A symbol on a dark grey disc, 44 points across; decorative.
SymbolGlyph* effortMark(const char* symbol, Theme::Color color)
{
    class Mark : public SymbolGlyph {
    public:
        using SymbolGlyph::SymbolGlyph;

    protected:
        void paintEvent(QPaintEvent* event) override
        {
            {
                // The inner scope ends this painter before the base class paints the symbol on
                // top; Qt allows only one active painter on a widget at a time.
                QPainter painter(this);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(58, 58, 60));
                painter.drawEllipse(QRectF(rect()));
            }
            SymbolGlyph::paintEvent(event);
        }
    };
    auto* mark = new Mark(QString::fromLatin1(symbol), 24, Look::color(color));
    mark->setBox(44, 44);
    return mark;
}

// Makes a wrapped label whose line height is the font's own spacing plus 7. With a spacing of 21
// the paragraph gets 28.
QLabel* paragraph(const QString& words)
{
    auto* l = AccountParts::label(words, 17, QFont::Normal, Theme::Color::secondaryText);
    l->setWordWrap(true);
    // 7 points between lines.
    l->setTextFormat(Qt::RichText);
    // The label reads this as markup, so the words are escaped; otherwise a "<" or "&" in a
    // translation would be parsed. The words are filled in last, so a percent sign in them is not
    // taken for a placeholder.
    l->setText(QStringLiteral("<p style=\"line-height:%1px\">%2</p>")
                   .arg(QFontMetrics(l->font()).lineSpacing() + 7)
                   .arg(words.toHtmlEscaped()));
    // Gives assistive tools the plain sentence instead of the markup set above.
    l->setAccessibleName(words);
    return l;
}

} // namespace

WelcomeView::WelcomeView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The banner.
    m_banner = new QWidget;
    // The outer margins belong to the banner widget itself, not to the column, so hiding the
    // banner also removes its 8 points of space above and the column closes up.
    auto* bannerOuter = new QVBoxLayout(m_banner);
    bannerOuter->setContentsMargins(32, 8, 32, 0);
    auto* box = new BannerBox;
    auto* bannerRow = new QHBoxLayout(box);
    bannerRow->setContentsMargins(14, 10, 14, 10);
    bannerRow->setSpacing(8);
    bannerRow->addWidget(new SymbolGlyph(QStringLiteral("checkmark.circle.fill"), 15, Look::color(Theme::Color::green)));
    bannerRow->addWidget(AccountParts::label(veltrano::text("Your account has been deleted."), 13, QFont::Medium,
                                             Theme::Color::primaryText));
    bannerRow->addStretch();
    bannerRow->addSpacing(8);
    auto* close = new TextButton(QString(), 11, QFont::Bold, Look::color(Theme::Color::secondaryText));
    close->setSymbol(QStringLiteral("xmark"), 11);
    close->setPadding(QMargins(4, 2, 4, 2), false);
    close->setAccessibleName(veltrano::text("OK"));
    m_close = close;
    // Only clears the notice in the model. The banner disappears when the change signal brings the
    // new value back through follow().
    connect(close, &QAbstractButton::clicked, this, [this] { m_model.setAccountDeletedNotice(false); });
    bannerRow->addWidget(close);
    bannerOuter->addWidget(box);
    column->addWidget(m_banner);

    // The scrolling part.
    m_scroll = Look::verticalScrollArea();
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(32, 36, 32, 16);
    inner->setSpacing(0);
    auto* wordmark = AccountParts::label(veltrano::text("ZORV"), 40, QFont::Bold, Theme::Color::primaryText);
    // The label hands out its font read-only, so a copy is widened by 8 between letters and set
    // back.
    QFont wordFont = wordmark->font();
    wordFont.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    wordmark->setFont(wordFont);
    wordmark->setAlignment(Qt::AlignHCenter);
    inner->addWidget(wordmark);
    inner->addSpacing(24);
    auto* marks = new QHBoxLayout;
    marks->setSpacing(16);
    // Equal stretches on both sides keep the three marks centred at any width.
    marks->addStretch();
    marks->addWidget(effortMark("flame", Theme::Color::orange));
    marks->addWidget(effortMark("wind", Theme::Color::green));
    marks->addWidget(effortMark("moon", Theme::Color::cyan));
    marks->addStretch();
    inner->addLayout(marks);
    inner->addSpacing(32);
    auto* essay = new QVBoxLayout;
    essay->setSpacing(16);
    essay->addWidget(AccountParts::label(veltrano::text("Why Corvanta exists"), 20, QFont::DemiBold, Theme::Color::primaryText));
    essay->addWidget(paragraph(text(
        "Every training plan I followed treated me like a machine that only existed during workouts. It never "
        "saw the short nights, or the long hike on a rest day, and it kept prescribing while I kept breaking "
        "down.")));
    essay->addWidget(paragraph(text(
        "Corvanta starts from the opposite idea: training is everything you do. Sleep, stress and the effort "
        "nobody planned all count, and they are counted, so the plan bends around your life instead of your "
        "life bending around the plan.")));
    essay->addWidget(paragraph(veltrano::text("Train hard, live fully, and let the plan keep up.")));
    inner->addLayout(essay);
    // Takes up spare height below the essay, so the text stays at the top instead of spreading
    // out.
    inner->addStretch();
    m_scroll->setWidget(content);
    // The only part of the column with a stretch factor, so it absorbs changes in window height
    // while the banner and the sign-in block keep their own heights. That is what holds the block
    // at the bottom.
    column->addWidget(m_scroll, 1);

    // The ways in.
    auto* start = new QVBoxLayout;
    start->setContentsMargins(32, 8, 32, 28);
    start->setSpacing(12);
    auto* getStarted = AccountParts::label(veltrano::text("Get started free"), 17, QFont::DemiBold, Theme::Color::primaryText);
    getStarted->setAlignment(Qt::AlignHCenter);
    start->addWidget(getStarted);
    m_error = new ErrorLine;
    start->addWidget(m_error);
    m_social = new SocialButtons(model);
    start->addWidget(m_social);
    m_create = new TextButton(veltrano::text("Create a free account with email"), 13, QFont::Normal,
                              Look::color(Theme::Color::accent));
    // Decided once, when the view is built: without a valid address the link is hidden and the
    // layout leaves no room for it. The address is only tested here; the press names the page and
    // leaves opening it to the model.
    m_create->setVisible(WelcomeFlow::createAccountURL().isValid());
    connect(m_create, &QAbstractButton::clicked, this,
            [this] { m_model.openWebPage(Website::Page::createAccount); });
    start->addWidget(m_create, 0, Qt::AlignHCenter);
    m_haveAccount = new TextButton(veltrano::text("I already have an account"), 15, QFont::Normal,
                                   Look::color(Theme::Color::accent));
    connect(m_haveAccount, &QAbstractButton::clicked, this, [this] {
        // The flow rules get the requested step and whether a session exists, and the screen
        // changes only if they agree. The session is looked up at the press, not when the view is
        // built.
        if (WelcomeFlow::move(WelcomeFlow::alreadyHaveAccount(), m_model.session() != nullptr))
            m_model.setScreen(Screen::signIn());
    });
    start->addWidget(m_haveAccount, 0, Qt::AlignHCenter);
    column->addLayout(start);

    // Connected after the banner and the error line exist, since follow() uses both pointers
    // without a check. The direct call below supplies the state at construction, which no signal
    // announces.
    connect(&m_model, &AppModel::accountDeletedNoticeChanged, this, &WelcomeView::follow);
    connect(&m_model, &AppModel::errorTextChanged, this, &WelcomeView::follow);
    follow();
}

// Reads both values whichever signal arrived, so it can be called at any time and as often as
// wanted.
void WelcomeView::follow()
{
    m_banner->setVisible(m_model.accountDeletedNotice());
    m_error->setMessage(m_model.errorText());
}

} // namespace veltrano
