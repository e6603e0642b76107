#pragma once

#include "CpropItemString.h"

#include <string>
#include <vector>

/// A text item that holds a file name, with the file types a settings dialog offers in its file
/// chooser and the directory it starts in. Text form, reading and writing as `CpropItemString`.
class TARKEL_EXPORT CpropItemFileName : public CpropItemString
{
public:
    /// One file type of the chooser: a display name and its patterns (such as "*.txt").
    struct CfileExt
    {
        std::string name;
        std::vector<std::string> patterns;
    };

    /// Standard value: the variable's current text; one file type with an empty name and the
    /// pattern "*"; no filter text.
    CpropItemFileName(const std::string& key, const Cproperty& owner, std::string& variable);
    /// Standard value: the variable's current text; the one file type `type`.
    CpropItemFileName(const std::string& key, const Cproperty& owner, std::string& variable,
        const CfileExt& type);
    /// The filter text `filter` and no file types; an empty `standard` makes the variable's
    /// current text the standard value.
    CpropItemFileName(const std::string& key, const Cproperty& owner, std::string& variable,
        const std::string& filter, const std::string& standard);
    CpropItemFileName(const CpropItemFileName& other);
    ~CpropItemFileName() override;

    const char* clName() const override;
    /// Same key, owner, variable, standard value, path, filter text and file types.
    CpropItem* clone() const override;

    static const char* className();

    /// The directory the chooser starts in (empty after construction).
    void pthSet(const std::string& path) { m_path = path; }
    std::string pthGet() const { return m_path; }
    std::string extGetFilterStr() const { return m_filter; }
    const std::vector<CfileExt>& getFileExt() const { return m_types; }

    /// Filter text := `filter`; file types := one type with an empty name whose patterns are the
    /// blank-separated words of `filter`.
    void extSet(const std::string& filter);
    /// File types := one type `name` whose patterns are the blank-separated words of `patterns`.
    void setFileExt(const std::string& name, const std::string& patterns);
    /// Appends such a type.
    void addFileExt(const std::string& name, const std::string& patterns);

private:
    std::string m_path;
    std::string m_filter;
    std::vector<CfileExt> m_types;
};
