#pragma once

// The desktop portal for the tests: python3-dbusmock serving our template
// (fake_portal.py) on the private session bus, or a portal that has no global
// shortcuts at all. One per test; it leaves the bus when it goes.

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QVariant>

#include <tuple>
#include <vector>

namespace veltrano::test {

class PortalStandIn {
public:
    // The template with its parameters (see fake_portal.py).
    explicit PortalStandIn(const QJsonObject& parameters = {});
    // A portal with its settings only, without the global-shortcuts interface.
    struct NoShortcuts {};
    explicit PortalStandIn(NoShortcuts);
    ~PortalStandIn();
    PortalStandIn(const PortalStandIn&) = delete;
    PortalStandIn& operator=(const PortalStandIn&) = delete;

    // Empty once it is on the bus.
    QString error() const { return m_error; }

    QStringList calls() const;
    QStringList registered() const;
    // (id, description, preferred trigger) of each shortcut BindShortcuts was given.
    std::vector<std::tuple<QString, QString, QString>> requested() const;
    void activate(const QString& id) const;
    void deactivate(const QString& id) const;
    // An empty description leaves the shortcut without a key.
    void changeTrigger(const QString& id, const QString& description) const;
    void closeSession() const;

private:
    void start(const QStringList& arguments);
    QVariantList mock(const QString& method, const QVariantList& arguments = {}) const;

    QProcess m_process;
    QString m_error;
};

} // namespace veltrano::test
