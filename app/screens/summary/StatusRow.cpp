/*
 * Lays out and paints one status line by hand, with a real child button at the right only when the
 * row has an action. geometry() is the single source of the text layout: heightForWidth reports
 * its height and paintEvent draws into its rectangles, so measuring and painting must keep using
 * the same fonts. resizeEvent places the button in the space that geometry() leaves free. A click
 * goes out as actionTriggered with the row's action.
 */
#include "screens/summary/StatusRow.h"

#include "screens/Symbols.h"
#include "shell/CapsuleButton.h"
#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veltrano {

namespace {

constexpr double symbolFrame = 20;
constexpr double spacing = 10;
constexpr double rowMinimumHeight = 20;

QFont titleFont() { return Fonts::text(13, QFont::DemiBold); }
QFont detailFont() { return Fonts::text(12); }

// Rounded up with one unit to spare, so that a text given its natural width is not wrapped over a
// fraction.
double naturalWidth(const QFont& font, const QString& text)
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text)) + 1;
}

// The height of 1e6 leaves the text practically unbounded downwards, so the result tells how tall
// it gets when wrapped at `width`. A width below 1 counts as 1.
QSizeF wrapped(const QFont& font, const QString& text, double width)
{
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6),
                                                           Qt::TextWordWrap, text);
    return bounds.size();
}

} // namespace

StatusRow::StatusRow(UploadCard::Row row, QWidget* parent)
    : QWidget(parent)
    , m_row(std::move(row))
{
    if (m_row.action != UploadCard::Action::none) {
        m_button = new CapsuleButton(m_row.buttonTitle, CapsuleButton::Kind::secondary, CapsuleButton::Size::small,
                                     this);
        const UploadCard::Action action = m_row.action;
        connect(m_button, &CapsuleButton::clicked, this, [this, action] { emit actionTriggered(action); });
    }
    setAccessibleName(m_row.detail.isEmpty() ? m_row.title : m_row.title + QStringLiteral(", ") + m_row.detail);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

StatusRow::Geometry StatusRow::geometry(double width) const
{
    Geometry g;
    double right = width;
    if (m_button) {
        const QSize button = m_button->sizeHint();
        right -= button.width() + spacing;
    }
    const double textLeft = symbolFrame + spacing;
    // At least 1, since a narrow row with a button can leave nothing or less.
    const double available = std::max(1.0, right - textLeft);
    const double titleNatural = naturalWidth(titleFont(), m_row.title);
    double titleWidth = std::min(titleNatural, available);
    double detailWidth = 0;
    // With 370 available, a title of 300 and a detail of 400 get 222 and 138. Beside a detail of
    // only 50 the same title keeps its 300, as max(222, 310) allows it.
    if (!m_row.detail.isEmpty()) {
        const double detailNatural = naturalWidth(detailFont(), m_row.detail);
        // The title keeps its width first; the detail wraps in what is left,
        // never narrower than 40 % of the line.
        titleWidth = std::min(titleNatural, std::max(available * 0.6, available - spacing - detailNatural));
        detailWidth = std::max(1.0, std::min(detailNatural, available - spacing - titleWidth));
    }
    const QSizeF title = wrapped(titleFont(), m_row.title, titleWidth);
    const QSizeF detail = m_row.detail.isEmpty() ? QSizeF() : wrapped(detailFont(), m_row.detail, detailWidth);
    double height = std::max({rowMinimumHeight, title.height(), detail.height()});
    if (m_button)
        height = std::max(height, double(m_button->sizeHint().height()));
    // Made whole here, so that the conversion to int in heightForWidth cuts nothing off.
    g.height = std::ceil(height);
    g.symbol = QRectF(0, 0, symbolFrame, g.height);
    g.title = QRectF(textLeft, (g.height - title.height()) / 2, titleWidth, title.height());
    if (!m_row.detail.isEmpty())
        g.detail = QRectF(g.title.right() + spacing, (g.height - detail.height()) / 2, detailWidth, detail.height());
    return g;
}

int StatusRow::heightForWidth(int width) const
{
    return int(geometry(width).height);
}

QSize StatusRow::sizeHint() const
{
    // The natural widths add up to a line in which neither text has to wrap, and the height is
    // then taken for just that width.
    double width = symbolFrame + spacing + naturalWidth(titleFont(), m_row.title);
    if (!m_row.detail.isEmpty())
        width += spacing + naturalWidth(detailFont(), m_row.detail);
    if (m_button)
        width += spacing + m_button->sizeHint().width();
    return QSize(int(std::ceil(width)), heightForWidth(int(std::ceil(width))));
}

QSize StatusRow::minimumSizeHint() const
{
    // Leaves 60 for the texts: 20 + 10 + 60 = 90, plus 10 and the button's width if there is one.
    // The texts can wrap, so the row may shrink this far below its size hint.
    int width = int(symbolFrame + spacing + 60);
    if (m_button)
        width += int(spacing) + m_button->sizeHint().width();
    return QSize(width, int(rowMinimumHeight));
}

void StatusRow::resizeEvent(QResizeEvent*)
{
    // Right-aligned by the same size hint that geometry() subtracts, which keeps the texts 10
    // clear of the button.
    if (m_button) {
        const QSize size = m_button->sizeHint();
        m_button->setGeometry(width() - size.width(), (height() - size.height()) / 2, size.width(), size.height());
    }
}

void StatusRow::paintEvent(QPaintEvent*)
{
    const Geometry g = geometry(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(Fonts::symbol(15));
    painter.setPen(Look::color(m_row.tint));
    painter.drawText(g.symbol, Qt::AlignCenter, Symbols::glyph(m_row.symbol));
    // drawText with a rectangle never reads rich text: service messages stay literal.
    painter.setFont(titleFont());
    painter.setPen(Look::color(Theme::Color::primaryText));
    painter.drawText(g.title, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, m_row.title);
    if (!m_row.detail.isEmpty()) {
        painter.setFont(detailFont());
        painter.setPen(Look::color(Theme::Color::tertiaryText));
        painter.drawText(g.detail, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, m_row.detail);
    }
}

} // namespace veltrano
