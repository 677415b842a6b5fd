/*
 * Builds the header once, in the constructor: a column whose first row holds the title, a stretch
 * and the trailing control if there is one, with a wrapping subtitle below only when one is given.
 */
#include "screens/devices/ScreenHeader.h"

#include "screens/stats/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veltrano {

ScreenHeader::ScreenHeader(const QString& title, const std::optional<QString>& subtitle, QWidget* trailing,
                           QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    m_title = plainLabel(title, 26, QFont::Bold, Theme::Color::primaryText, this);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    row->addStretch();
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    // Adding the row to the column makes this header the parent of the trailing control, which is
    // then deleted with it.
    column->addLayout(row);
    if (subtitle) {
        m_subtitle = plainLabel(*subtitle, 13, QFont::Normal, Theme::Color::secondaryText, this);
        m_subtitle->setWordWrap(true);
        column->addWidget(m_subtitle);
    }
}

} // namespace veltrano
