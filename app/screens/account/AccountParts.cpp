/*
 * Measures and paints the small widgets the account screens are built from. Each hand-painted
 * button or glyph works out its sizeHint from the same fonts, gaps and insets that its paintEvent
 * uses, so the two have to change together. Setters that alter the size call updateGeometry, which
 * makes the layout ask again, and those that alter only the look call update. The text widgets
 * answer a height for a given width, and ErrorLine builds on that: Presence picks its next move,
 * and the opacity of the running fade then drives its maximum height.
 */
#include "screens/account/AccountParts.h"

#include "base/Text.h"
#include "platform/Motion.h"
#include "platform/ReduceMotion.h"
#include "screens/Symbols.h"
#include "shell/FocusRingView.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/SpringHeight.h"
#include "shell/ViewMotion.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextDocument>
#include <QWheelEvent>
#include <QVariantAnimation>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <memory>

namespace veltrano {

QLabel* AccountParts::label(const QString& text, double points, QFont::Weight weight, const QColor& color,
                            QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // QLabel otherwise guesses the format, and a text that happens to look like markup would lose
    // its tags.
    l->setTextFormat(Qt::PlainText);
    l->setFont(Fonts::text(points, weight));
    setTextColor(l, color);
    return l;
}

QLabel* AccountParts::label(const QString& text, double points, QFont::Weight weight, Theme::Color color,
                            QWidget* parent)
{
    return label(text, points, weight, Look::color(color), parent);
}

// Three roles are set because widgets read different ones: labels draw with WindowText, text edits
// with Text and buttons with ButtonText. Starting from the widget's own palette keeps its other
// roles, such as the transparent Base of SelectableText.
void AccountParts::setTextColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

bool AccountParts::reduceMotion()
{
    return ReduceMotion::isOn();
}

// --- SymbolGlyph ---

SymbolGlyph::SymbolGlyph(const QString& symbol, double points, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_points(points)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Clicks fall through to the widget beneath, so a glyph laid over a control does not swallow
    // them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolGlyph::setSymbol(const QString& symbol)
{
    // A new symbol needs a repaint but no new layout, since the size hint depends on the point
    // size and not on the symbol.
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolGlyph::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

// The box leaves out the glow: sizeHint adds the glow radius on every side of it.
void SymbolGlyph::setBox(double width, double height)
{
    m_box = QSizeF(width, height);
    updateGeometry();
}

// The radius changes the size hint and both values change the painting, hence a new layout as well
// as a repaint.
void SymbolGlyph::setGlow(double opacity, double radius)
{
    m_glowOpacity = opacity;
    m_glowRadius = radius;
    updateGeometry();
    update();
}

QSize SymbolGlyph::sizeHint() const
{
    // Without a set box the side is 1.2 times the point size: 13 points give 15.6, rounded up to
    // 16. A glow radius of 4 adds 8 to that, and 23.6 becomes 24.
    QSizeF size = m_box.value_or(QSizeF(m_points * 1.2, m_points * 1.2));
    size += QSizeF(2 * m_glowRadius, 2 * m_glowRadius);
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void SymbolGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    if (m_glowOpacity > 0 && m_glowRadius > 0) {
        // A radial halo standing in for a blurred shadow of the glyph.
        const QPointF centre = box.center();
        // The halo reaches the glow radius past half the point size. At 40 points with a radius of
        // 10 it is 30, which fits the default box of 68 (48 plus 20), whose half is 34.
        const double r = m_points / 2 + m_glowRadius;
        QRadialGradient halo(centre, r);
        // The colour fades to nothing at the rim, so the ellipse shows no edge.
        halo.setColorAt(0, Look::faded(m_color, m_glowOpacity * 0.6));
        halo.setColorAt(0.5, Look::faded(m_color, m_glowOpacity * 0.3));
        halo.setColorAt(1, Look::faded(m_color, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(halo);
        painter.drawEllipse(centre, r, r);
    }
    painter.setFont(Fonts::symbol(m_points));
    painter.setPen(m_color);
    painter.drawText(box, Qt::AlignCenter, Symbols::glyph(m_symbol));
}

// --- TextButton ---

TextButton::TextButton(const QString& text, double points, QFont::Weight weight, const QColor& color,
                       QWidget* parent)
    : QAbstractButton(parent)
    , m_points(points)
    , m_weight(weight)
    , m_color(color)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a click does not move the focus to it. The other buttons here do
    // the same.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A link's box is often its text alone: the ring leaves the letters room.
    FocusRingView::attach(this, [](const QWidget& control) {
        return FocusRing::Outline{FocusRing::Shape::roundedRect, QRectF(control.rect()).adjusted(-3, -1, 3, 1), 5,
                                  FocusRing::Placement::outside};
    });
}

void TextButton::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void TextButton::setSymbol(const QString& symbol, double points)
{
    m_symbol = symbol;
    m_symbolPoints = points;
    updateGeometry();
    update();
}

void TextButton::setPadding(const QMargins& padding, bool stretch)
{
    m_padding = padding;
    m_stretch = stretch;
    // A stretched button has to accept more width than its hint, while a fixed one keeps to its
    // text. The height stays fixed either way.
    setSizePolicy(stretch ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

// This hides QWidget::font(), so measuring and painting both use the stored size and weight, and a
// font set on the widget from outside has no effect on the text.
QFont TextButton::font() const { return Fonts::text(m_points, m_weight); }

// Width is symbol, gap, text and padding, and the gap of 4 counts only when both symbol and text
// are there. A symbol of 12.5 and a text of 60.2 make 76.7, rounded up to 77 before the padding.
// paintEvent repeats this sum.
QSize TextButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    double width = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    double height = metrics.height();
    if (!m_symbol.isEmpty()) {
        const QFontMetricsF symbolMetrics(Fonts::symbol(m_symbolPoints));
        width += symbolMetrics.horizontalAdvance(Symbols::glyph(m_symbol)) + (text().isEmpty() ? 0 : 4);
        height = std::max(height, symbolMetrics.height());
    }
    return QSize(int(std::ceil(width)) + m_padding.left() + m_padding.right(),
                 int(std::ceil(height)) + m_padding.top() + m_padding.bottom());
}

// A stretched button may shrink to its padding, because paintEvent elides the text. A fixed one
// refuses to go below its hint, so its text stays whole.
QSize TextButton::minimumSizeHint() const
{
    if (!m_stretch)
        return sizeHint();
    return QSize(m_padding.left() + m_padding.right(), sizeHint().height());
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = m_color;
    if (!isEnabled())
        color = Look::faded(color, 0.4);
    else if (isDown())
        color = Look::faded(color, 0.7);
    const QRectF box = QRectF(rect()).marginsRemoved(QMarginsF(m_padding));
    const QFont textFont = font();
    const QFontMetricsF metrics(textFont);
    double symbolWidth = 0;
    if (!m_symbol.isEmpty())
        symbolWidth = QFontMetricsF(Fonts::symbol(m_symbolPoints)).horizontalAdvance(Symbols::glyph(m_symbol));
    const double gap = !m_symbol.isEmpty() && !text().isEmpty() ? 4 : 0;
    // The text gets what the symbol and gap leave over, and no more than its own width, so that
    // centring works on what is really drawn. In a box 100 wide, a content of 60 starts 20 from
    // the left.
    const double textWidth = std::min(box.width() - symbolWidth - gap, metrics.horizontalAdvance(text()));
    const double content = symbolWidth + gap + textWidth;
    double x = m_stretch ? box.left() : box.left() + (box.width() - content) / 2;
    painter.setPen(color);
    if (!m_symbol.isEmpty()) {
        painter.setFont(Fonts::symbol(m_symbolPoints));
        painter.drawText(QRectF(x, box.top(), symbolWidth, box.height()), Qt::AlignCenter,
                         Symbols::glyph(m_symbol));
        x += symbolWidth + gap;
    }
    painter.setFont(textFont);
    // The half point of slack keeps a text that just fits from being elided through rounding.
    painter.drawText(QRectF(x, box.top(), textWidth, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text(), Qt::ElideRight, textWidth + 0.5));
}

// --- BackButton ---

namespace {
// sizeHint and paintEvent share these, so the measured and the painted button agree.
constexpr double kBackPoints = 13;
constexpr double kBackHeight = 28;
} // namespace

BackButton::BackButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // The qualified name is needed: inside the class, plain text() would find QAbstractButton's
    // own.
    setText(veltrano::text("Back"));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FocusRingView::attach(this, FocusRingView::capsule());
}

QSize BackButton::sizeHint() const
{
    const double textWidth = QFontMetricsF(Fonts::text(kBackPoints)).horizontalAdvance(text());
    const double chevron = QFontMetricsF(Fonts::symbol(kBackPoints)).horizontalAdvance(Symbols::glyph(u"chevron.left"));
    // From the left: 10 of inset, the chevron, a gap of 2, the text and 14 of inset. A chevron of
    // 8 and a text of 30 give 64. The same 10 and 2 place the drawing in paintEvent.
    return QSize(int(std::ceil(10 + chevron + 2 + textWidth + 14)), int(kBackHeight));
}

void BackButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one wide straddles its path, so the half-point inset keeps the whole border inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillPath(Look::capsule(box), isDown() ? Look::white(0.2) : Look::white(0.1));
    painter.setPen(QPen(Look::white(0.16), 1));
    painter.drawPath(Look::capsule(box));
    const QColor color = isEnabled() ? Look::color(Theme::Color::primaryText) : Look::white(0.4);
    painter.setPen(color);
    const QFont symbolFont = Fonts::symbol(kBackPoints);
    const double chevron = QFontMetricsF(symbolFont).horizontalAdvance(Symbols::glyph(u"chevron.left"));
    painter.setFont(symbolFont);
    painter.drawText(QRectF(10, 0, chevron, height()), Qt::AlignCenter, Symbols::glyph(u"chevron.left"));
    painter.setFont(Fonts::text(kBackPoints));
    // The rectangle runs past the right edge, which does no harm because the text is aligned to
    // its left side.
    painter.drawText(QRectF(10 + chevron + 2, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// --- WhiteCapsule ---

WhiteCapsule::WhiteCapsule(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FocusRingView::attach(this, FocusRingView::capsule());
}

QSize WhiteCapsule::sizeHint() const
{
    const double textWidth = QFontMetricsF(Fonts::text(15, QFont::Medium)).horizontalAdvance(text());
    const double iconWidth = icon().isNull() ? 0 : 18 + 8;
    // The 40 in the width is 20 of room at each end for the round caps; the second 40 is the
    // height.
    return QSize(int(std::ceil(textWidth + iconWidth + 40)), 40);
}

void WhiteCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QColor fill = Qt::white;
    if (isDown())
        fill.setAlphaF(0.85);
    // Tested after isDown(), so a button that is both pressed and disabled gets the disabled
    // alpha.
    if (!isEnabled())
        fill.setAlphaF(0.45);
    painter.fillPath(Look::capsule(box), fill);
    const QFont font = Fonts::text(15, QFont::Medium);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const bool withIcon = !icon().isNull();
    const double content = textWidth + (withIcon ? 18 + 8 : 0);
    // Image, gap and text are centred as one group. In a width of 300, a text of 120 with an image
    // makes 146, so the image starts at 77 and the text at 103.
    double x = box.left() + (box.width() - content) / 2;
    if (withIcon) {
        icon().paint(&painter, QRect(int(x), int(box.center().y() - 9), 18, 18));
        x += 18 + 8;
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The extra point keeps rounding from cutting the last letter.
    painter.drawText(QRectF(x, box.top(), textWidth + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// --- Spinner ---

Spinner::Spinner(double size, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Eight steps of 80 ms make one turn in 640 ms. The timer is only set up here; showEvent
    // starts it.
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 8;
        update();
    });
}

QSize Spinner::sizeHint() const { return QSize(int(std::ceil(m_size)), int(std::ceil(m_size))); }

// Reduce Motion is asked about at each show event, so a change made while the spinner is visible
// counts from the next one.
void Spinner::showEvent(QShowEvent*)
{
    if (!AccountParts::reduceMotion())
        m_timer.start();
}

// A hidden spinner causes no timer wake-ups. The step is kept, so the ring goes on from where it
// stood.
void Spinner::hideEvent(QHideEvent*) { m_timer.stop(); }

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double outer = m_size / 2;
    const double inner = outer * 0.45;
    for (int i = 0; i < 8; ++i) {
        // Ticks are 45 degrees apart. The -90 puts tick 0 at the top, and since y grows downwards,
        // higher numbers follow clockwise.
        const double angle = qDegreesToRadians(45.0 * i - 90);
        // The age counts steps since the tick was the leading one, and adding 8 keeps the
        // remainder from going negative. At step 2, tick 2 has age 0 and full opacity, tick 1 has
        // age 1 and 0.9, and tick 3 has age 7 and 0.3.
        const int age = (m_step - i + 8) % 8;
        // The line width grows with the spinner, 2 at a size of 18, but stays at least 1.5 so that
        // small ones remain visible.
        painter.setPen(QPen(Look::faded(m_color, 1.0 - age * 0.1), std::max(1.5, m_size / 9), Qt::SolidLine,
                            Qt::RoundCap));
        painter.drawLine(centre + QPointF(std::cos(angle), std::sin(angle)) * inner,
                         centre + QPointF(std::cos(angle), std::sin(angle)) * outer * 0.95);
    }
}

// --- WrapLabel ---

WrapLabel::WrapLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

// QLabel's own hint for wrapping text settles on a narrower block of several lines. This one takes
// the longest line between newlines plus all margins, then asks for the height at exactly that
// width, so text wraps only when the layout offers less.
QSize WrapLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    double width = 0;
    for (const QString& line : text().split(QLatin1Char('\n')))
        width = std::max(width, metrics.horizontalAdvance(line));
    const QMargins margins = contentsMargins();
    const int w = int(std::ceil(width)) + margins.left() + margins.right() + 2 * margin();
    return QSize(w, heightForWidth(w));
}

// --- SelectableText ---

SelectableText::SelectableText(QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    // Comes after setReadOnly, which picks interaction flags of its own.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Clicked into, it takes the focus for Ctrl+C; Tab passes it by.
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The default margin would indent the text against neighbouring labels and add to every
    // measured height.
    document()->setDocumentMargin(0);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette p = palette();
    // A text edit fills its viewport with Base, so this lets the parent's background show through.
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SelectableText::setText(const QString& text)
{
    // Setting the same text again would drop the rider's selection.
    if (text == toPlainText())
        return;
    setPlainText(text);
    updateGeometry();
}

// Measures on a copy, because a trial width set on the live document would disturb the layout on
// screen. The lower bound of 1 matters since a negative width would turn wrapping off.
int SelectableText::heightForWidth(int width) const
{
    const std::unique_ptr<QTextDocument> laidOut(document()->clone());
    laidOut->setDefaultFont(font());
    laidOut->setTextWidth(std::max(1, width));
    return int(std::ceil(laidOut->size().height()));
}

QSize SelectableText::sizeHint() const
{
    const std::unique_ptr<QTextDocument> laidOut(document()->clone());
    laidOut->setDefaultFont(font());
    // A width of -1 means no wrapping, so idealWidth is that of the longest line. The spare point
    // added to it keeps that line from wrapping at its own width: 120.3 becomes 122.
    laidOut->setTextWidth(-1);
    const int width = int(std::ceil(laidOut->idealWidth())) + 1;
    return QSize(width, heightForWidth(width));
}

// Allows squeezing to about four average characters by one line; the text then wraps and
// heightForWidth asks for more height.
QSize SelectableText::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.averageCharWidth() * 4, metrics.height());
}

void SelectableText::wheelEvent(QWheelEvent* event)
{
    // It shows all of its text: the wheel scrolls what holds it.
    event->ignore();
}

// --- ErrorLine ---

ErrorLine::ErrorLine(QWidget* parent)
    : ErrorLine(viewMotion(), parent)
{
}

// The motion is held by reference and has to outlive the line. The other constructor passes the
// shared viewMotion().
ErrorLine::ErrorLine(Motion& motion, QWidget* parent)
    : QWidget(parent)
    , m_motion(motion)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* mark = new SymbolGlyph(QStringLiteral("exclamationmark.circle.fill"), 13, Look::color(Theme::Color::red));
    // Keeps the mark beside the first line when the message wraps.
    row->addWidget(mark, 0, Qt::AlignTop);
    m_text = new SelectableText;
    m_text->setFont(Fonts::text(13));
    AccountParts::setTextColor(m_text, Look::color(Theme::Color::red));
    row->addWidget(m_text, 1);
    // An explicit hide keeps the line hidden when its parent is shown, and setMessage later reads
    // it through isHidden().
    hide();
}

// Stores the message, lets Presence work out the move from the current phase, then carries that
// move out. A cleared message leaves the old text in place, so the words stay readable while the
// line fades away.
void ErrorLine::setMessage(const std::optional<QString>& message)
{
    m_message = message;
    if (message) {
        m_text->setText(*message);
        setAccessibleName(*message);
    }
    // A fade needs a visible parent; otherwise the line changes at once.
    const bool animated = !m_motion.reduceMotion() && parentWidget() && parentWidget()->isVisible();
    const Presence::Step step = Presence::next(m_phase, message.has_value(), animated);
    m_phase = step.phase;
    switch (step.move) {
    case Presence::Move::none:
        break;
    case Presence::Move::show:
        // Ends a fade that may still be running, so its callbacks cannot go on changing the height
        // of a line that now stands open.
        stopSpringFade(this);
        setMaximumHeight(QWIDGETSIZE_MAX);
        show();
        break;
    case Presence::Move::fadeIn: {
        // From where a fade out stands, else from nothing.
        const auto opened = [this] { setMaximumHeight(QWIDGETSIZE_MAX); };
        const auto opening = [this](double opacity) { open(opacity); };
        if (isHidden()) {
            // The height is closed before show(), or the line would appear at full height for a
            // moment and push its neighbours down.
            setMaximumHeight(0);
            show();
            springFadeIn(this, m_motion, opening, opened);
        } else {
            springFade(this, 1, m_motion, opening, opened);
        }
        break;
    }
    case Presence::Move::fadeOut:
        springFade(this, 0, m_motion, [this](double opacity) { open(opacity); },
                   [this] {
                       // The phase becomes absent only here, once the fade has run out.
                       m_phase = Presence::Phase::absent;
                       // Hiding comes before the height limit is lifted, so the closed line does
                       // not spring open for a moment.
                       hide();
                       stopSpringFade(this);
                       setMaximumHeight(QWIDGETSIZE_MAX);
                   });
        break;
    case Presence::Move::remove:
        stopSpringFade(this);
        hide();
        setMaximumHeight(QWIDGETSIZE_MAX);
        break;
    }
}

int ErrorLine::openHeight() const
{
    // Just shown, the line has no width of its own yet: its parent's stands in.
    int width = this->width();
    if (width <= 0 && parentWidget())
        width = parentWidget()->contentsRect().width();
    // The row passes the question on to the wrapping text. With no usable width yet, the size hint
    // gives the height of the unwrapped message.
    return hasHeightForWidth() && width > 0 ? heightForWidth(width) : sizeHint().height();
}

// Runs on each step of a fade. The opacity is clamped because a spring can overshoot: 1.04 counts
// as 1, and 0.5 of a 36-high line gives 18. The full height is measured anew each time, so a
// change of width or message during the fade is followed.
void ErrorLine::open(double opacity)
{
    // The height opens and closes with the fade, moving what follows.
    setMaximumHeight(std::max(0, int(std::lround(std::clamp(opacity, 0.0, 1.0) * openHeight()))));
}

QString ErrorLine::message() const { return m_message.value_or(QString()); }

} // namespace veltrano

namespace veltrano {

ElidedLabel::ElidedLabel(const QString& text, double points, QFont::Weight weight, const QColor& color,
                         Qt::TextElideMode mode, QWidget* parent)
    : QWidget(parent)
    , m_font(Fonts::text(points, weight))
    , m_color(color)
    , m_mode(mode)
{
    // Preferred lets a layout go below the hint, down to minimumSizeHint, where the text is
    // elided.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setText(text);
}

void ElidedLabel::setText(const QString& text)
{
    // The second test lets the constructor's call through even for an empty text, which equals the
    // initial m_text.
    if (text == m_text && !accessibleName().isEmpty())
        return;
    m_text = text;
    setAccessibleName(text);
    setToolTip(text.toHtmlEscaped());
    updateGeometry();
    update();
}

// Worked out afresh at each call, so after a resize the next paint fits the new width without any
// cached text to refresh.
QString ElidedLabel::shownText() const
{
    return QFontMetricsF(m_font).elidedText(m_text, m_mode, width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // The spare point keeps a text given its full hint from being elided.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + 1, int(std::ceil(metrics.height())));
}

// Short texts are never asked to be wider than they are: a hint of 13 stays 13, while one of 200
// may shrink to 24.
QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(std::min(sizeHint().width(), 24), sizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_color);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace veltrano
