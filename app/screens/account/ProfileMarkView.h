#pragma once

// The rider's round mark: an accent circle with the rider's initials in white,
// or a person symbol when no letters can be formed. Decorative: the screens say
// who is signed in in words.

#include <QString>
#include <QWidget>

#include <optional>

namespace veltrano {

class ProfileMarkView : public QWidget {
    Q_OBJECT
public:
    ProfileMarkView(std::optional<QString> name, std::optional<QString> email, double size,
                    QWidget* parent = nullptr);

    void setProfile(std::optional<QString> name, std::optional<QString> email);
    // The letters shown; none while the person symbol shows.
    std::optional<QString> letters() const { return m_letters; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Paints the mark into `box` (a square); shared with the profile button.
    static void paint(QPainter& painter, const QRectF& box, const std::optional<QString>& letters);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> m_letters;
    double m_size;
};

} // namespace veltrano
