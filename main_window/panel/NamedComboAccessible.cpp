/*
 * Gives two combo box classes an accessibility interface of their own. Install registers Factory
 * with Qt, which calls it with a class name and an object; a null answer declines the object. The
 * interface answers for the value, a name set on the widget and the popup action, and leaves the
 * rest to QAccessibleWidget.
 */
#include "NamedComboAccessible.h"

#include "main_window/panel/TDriveComboBox.h"
#include "main_window/panel/TFilterComboBox.h"

#include <QComboBox>

namespace {

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className != QLatin1String("TDriveComboBox") && className != QLatin1String("TFilterComboBox"))
        return nullptr;
    auto* combo = qobject_cast<QComboBox*>(object);
    return combo ? new NamedComboAccessible(combo) : nullptr;
}

} // namespace

NamedComboAccessible::NamedComboAccessible(QComboBox* combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox)
{
}

QString NamedComboAccessible::text(QAccessible::Text t) const
{
    const auto* combo = static_cast<const QComboBox*>(widget());
    if (t == QAccessible::Value)
        return combo->currentText();
    if (t == QAccessible::Name && !combo->accessibleName().isEmpty())
        return combo->accessibleName();
    return QAccessibleWidget::text(t);
}

QStringList NamedComboAccessible::actionNames() const
{
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
}

void NamedComboAccessible::doAction(const QString& actionName)
{
    if (actionName == showMenuAction())
        static_cast<QComboBox*>(widget())->showPopup();
    else
        QAccessibleWidget::doAction(actionName);
}

void NamedComboAccessible::Install()
{
    // The initializer of a local static runs once, so repeated calls register the factory a single
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}
