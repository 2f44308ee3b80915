#pragma once
#include <QAccessibleWidget>

class QComboBox;

// What screen readers see of the panel's selectors: the name says what the
// selector is ("Том", "Фильтр"), the value is the entry shown. Qt's own
// combo box interface on Linux gives the entry shown as the name.
class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QComboBox* combo);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    // Makes the selectors of the panel use this interface; once is enough.
    static void Install();
};
