#pragma once

#include "CpropItemString.h"

/// A text item that holds a directory name. Text form, reading and writing as
/// `CpropItemString`; the class tells a settings dialog to offer a directory chooser.
class TARKEL_EXPORT CpropItemPathName : public CpropItemString
{
public:
    /// Binds `variable` (which must outlive the item); an empty `standard` makes the variable's
    /// current text the standard value.
    CpropItemPathName(const std::string& key, const Cproperty& owner, std::string& variable,
        const std::string& standard);
    CpropItemPathName(const CpropItemPathName& other);
    ~CpropItemPathName() override;

    const char* clName() const override;
    /// Same key, owner, variable and standard value.
    CpropItem* clone() const override;

    static const char* className();
};
