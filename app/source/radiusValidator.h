#pragma once

#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>

/// Gives `edit` the validator of the docks' radius, distance and tolerance fields, owned by
/// `owner`: numbers from 0 to 1,000,000 with at most 6 decimals, written with a decimal point (C
/// locale), as the drivers read them.
inline void installRadiusValidator(QLineEdit* edit, QObject* owner)
{
    auto* validator = new QDoubleValidator(0.0, 1000000.0, 6, owner);
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
}
