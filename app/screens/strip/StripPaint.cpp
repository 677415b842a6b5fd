/*
 * Measures and draws runs of text pieces on a baseline, and builds the blurred shadow and glass
 * images behind a panel. runWidth and drawRun add up spacing, leading and piece widths in the same
 * way, so a change to one belongs in the other. For the background, an outline becomes an alpha
 * mask, the mask is blurred into a black image, and Background::image puts the glass on it and
 * keeps the result until an input differs.
 */
#include "screens/strip/StripPaint.h"

#include "screens/Symbols.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/NumberRoll.h"
#include "shell/TextMeasure.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veltrano::StripPaint {

double width(const QFont& font, const QString& text, bool tabular)
{
    TextMeasure& measure = TextMeasure::of(font);
    return tabular ? measure.tabularWidth(text) : measure.advance(text);
}

// Spacing goes between pieces only, while leading counts for the first one too. Widths 20 and 10
// with spacing 4 and a leading of 2 on the second give 36; an empty run gives 0.
double runWidth(const std::vector<Piece>& pieces, double spacing)
{
    double total = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        total += (i > 0 ? spacing : 0) + pieces[i].leading + width(pieces[i].font, pieces[i].text, pieces[i].tabular);
    return total;
}

double drawRun(QPainter& painter, const std::vector<Piece>& pieces, double spacing, double x, double baseline,
               double trailing)
{
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        x += (i > 0 ? spacing : 0) + piece.leading;
        painter.setPen(piece.color);
        // A rolling figure's end moves from its old text's to its new one's,
        // and the rest of the line with it.
        if (piece.roll) {
            // Width of everything after this figure on the line: with trailing 5 and one more
            // piece 10 wide at spacing 4, it is 19.
            double following = trailing;
            for (std::size_t j = i + 1; j < pieces.size(); ++j)
                following += spacing + pieces[j].leading + width(pieces[j].font, pieces[j].text, pieces[j].tabular);
            x = piece.roll->paint(painter, x, baseline, piece.font, piece.color, std::nullopt, following);
            // x already holds the end that paint returned, so adding the text's width would count
            // the figure twice.
            continue;
        }
        if (piece.tabular) {
            TextMeasure::of(piece.font).drawTabular(painter, QPointF(x, baseline), piece.text);
        } else {
            painter.setFont(piece.font);
            painter.drawText(QPointF(x, baseline), piece.text);
        }
        x += width(piece.font, piece.text, piece.tabular);
    }
    return x;
}

Piece symbol(const QString& name, double points, const QColor& color)
{
    return {Symbols::glyph(name), Fonts::symbol(points), color};
}

std::vector<Piece> numberPhrase(const QString& phrase, const QString& number, const QColor& color,
                                const NumberRoll* roll)
{
    const NumberPhrase split = NumberPhrase::split(phrase, number);
    const QFont small = Fonts::text(11);
    const QColor tertiary = Look::color(Theme::Color::tertiaryText);
    std::vector<Piece> out;
    // Empty parts are left out because drawRun and runWidth would still add spacing around them.
    if (!split.before.isEmpty())
        out.push_back({split.before, small, tertiary});
    if (!split.number.isEmpty())
        out.push_back({split.number, Fonts::text(15, QFont::DemiBold), color, true, 0, roll});
    if (!split.after.isEmpty())
        out.push_back({split.after, small, tertiary});
    return out;
}

namespace {

// One pass of a box blur along rows (or columns) of the alpha channel.
void boxBlur(std::vector<float>& alpha, int w, int h, int radius, bool rows)
{
    // Results are collected here first: the running sum still has to subtract original values that
    // writing in place would have replaced.
    std::vector<float> line(std::size_t(rows ? w : h));
    const int n = rows ? h : w;
    const int len = rows ? w : h;
    for (int j = 0; j < n; ++j) {
        const auto at = [&](int i) -> float& {
            return rows ? alpha[std::size_t(j) * std::size_t(w) + std::size_t(i)]
                        : alpha[std::size_t(i) * std::size_t(w) + std::size_t(j)];
        };
        double sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < len) ? at(i) : 0;
        for (int i = 0; i < len; ++i) {
            line[std::size_t(i)] = float(sum / (2 * radius + 1));
            const int out = i - radius;
            const int in = i + radius + 1;
            // Moves the window one step by adding the value that enters and subtracting the one
            // that leaves, which keeps the cost per pixel independent of the radius.
            sum += (in < len ? at(in) : 0) - (out >= 0 ? at(out) : 0);
        }
        for (int i = 0; i < len; ++i)
            at(i) = line[std::size_t(i)];
    }
}

} // namespace

QImage shadow(const QPainterPath& shape, const QSize& size, double ratio)
{
    const int w = int(std::ceil(size.width() * ratio));
    const int h = int(std::ceil(size.height() * ratio));
    QImage mask(w, h, QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The enclosing block ends this painter before the mask is read.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        // Applied after the scale, so the offset is in logical units: at ratio 2 it moves the
        // shape 12 device pixels.
        painter.translate(0, 6);
        painter.fillPath(shape, Qt::black);
    }
    return shadow(mask, ratio, 14, 0.4);
}

QImage shadow(const QImage& mask, double ratio, double blur, double opacity)
{
    const QImage alphaMask = mask.convertToFormat(QImage::Format_Alpha8);
    const int w = alphaMask.width();
    const int h = alphaMask.height();
    std::vector<float> alpha(std::size_t(w) * std::size_t(h));
    // Copied row by row because a QImage may pad its scan lines beyond the width.
    for (int y = 0; y < h; ++y) {
        const uchar* row = alphaMask.constScanLine(y);
        for (int x = 0; x < w; ++x)
            alpha[std::size_t(y) * std::size_t(w) + std::size_t(x)] = row[x] / 255.0f;
    }
    // Three box passes come close to a Gaussian whose radius is the blur's.
    const int radius = std::max(1, int(std::lround(blur * ratio / 3)));
    // A blur of 14 gives radius 5 at ratio 1 and 9 at ratio 2. Each pass blurs rows, then columns,
    // which together make a square box.
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, w, h, radius, true);
        boxBlur(alpha, w, h, radius, false);
    }
    const float strength = float(opacity);
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Adding 0.5 rounds to nearest: full coverage at opacity 0.4 gives 102. Black has zero
            // colour channels, so the pixel is already valid as premultiplied.
            const int a = std::clamp(int(alpha[std::size_t(y) * std::size_t(w) + std::size_t(x)] * strength * 255 + 0.5f), 0, 255);
            row[x] = qRgba(0, 0, 0, a);
        }
    }
    out.setDevicePixelRatio(ratio);
    return out;
}

const QImage& Background::image(const QPainterPath& shape, const QSize& size, double ratio,
                                const PanelSurface& surface)
{
    // Every argument takes part in the comparison. The returned reference is to the member, so its
    // content changes when a later call composes a new image.
    if (!m_image.isNull() && m_size == size && m_ratio == ratio && m_surface == surface && m_shape == shape)
        return m_image;
    QImage image;
    if (surface.shadow) {
        image = StripPaint::shadow(shape, size, ratio);
    } else {
        image = QImage(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)),
                       QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, and the antialiased fill below blends with what is
        // there.
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(ratio);
    }
    QColor glass = Look::glassFill();
    glass.setAlphaF(float(surface.glassOpacity));
    // fill replaces every pixel, including any shadow already in the image, whereas the painter in
    // the other branch blends the glass over it.
    if (surface.cutToShape) {
        image.fill(glass);
    } else {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape, glass);
    }
    m_shape = shape;
    m_size = size;
    m_ratio = ratio;
    m_surface = surface;
    m_image = image;
    ++m_builds;
    return m_image;
}

} // namespace veltrano::StripPaint
