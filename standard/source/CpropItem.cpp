#include "CpropItem.h"

#include "Clog.h"
#include "Cproperty.h"
#include "CpropertyHolder.h"
#include "Ctranslator.h"

#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

CpropItem::CpropItem(const std::string& key)
    : m_key(key)
{
}

CpropItem::CpropItem(const std::string& key, const Cproperty& owner)
    : m_key(key)
    , m_owner(&owner)
{
}

CpropItem::CpropItem(const CpropItem& other) = default;
CpropItem& CpropItem::operator=(const CpropItem& other) = default;
CpropItem::~CpropItem() = default;

unsigned long CpropItem::clType() const
{
    return 0;
}

bool CpropItem::isMultiLine() const
{
    return false;
}

std::ostream& CpropItem::writeVal(std::ostream& out, bool) const
{
    return out << getVal();
}

namespace {

// The translation of "<set name>::<key>", or "" without owner or translation.
std::string translation(const Cproperty* owner, const std::string& key)
{
    if (!owner)
        return std::string();
    return Ctranslator::translate(owner->prGetName() + "::" + key);
}

} // namespace

std::string CpropItem::getTranslName() const
{
    const std::string text = translation(m_owner, m_key);
    if (text.empty())
        return m_key;
    return text.substr(0, text.find('\n'));
}

std::string CpropItem::getTranslToolTip() const
{
    const std::string text = translation(m_owner, m_key);
    const std::string::size_type lf = text.find('\n');
    return lf == std::string::npos ? std::string() : text.substr(lf + 1);
}

CpropertyHolder* CpropItem::ownerHolder() const
{
    return m_owner ? m_owner->prGetHolder() : nullptr;
}

std::locale CpropItem::ownerLocale() const
{
    return m_owner ? m_owner->locGet() : std::locale::classic();
}

void CpropItem::checkNothingFollows(std::istream& in) const
{
    // The value must be the last thing in the stream: white space, line ends included, may
    // follow, anything else is reported with the text of the line it stands on.
    if (!in.eof())
        in >> std::ws;
    if (in.eof())
        return;
    std::string rest;
    std::getline(in, rest);
    in.clear();
    CORE_THROW(
        Cproperty::Cthrow(Cproperty::Cthrow::ERR_UNEXP_CHARS, std::c_empty) << m_key << rest);
}

void CpropItem::skipLine(std::istream& in)
{
    in.clear();
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    in.clear();
}

void CpropItem::setValFromText(const std::string& text, bool apply)
{
    std::istringstream in(text);
    readTxt(in, false);
    if (apply)
        _setValApply(ownerHolder());
}

void CpropItem::checkStorable(const std::string& text, const char* forbidden) const
{
    if (text.find_first_of(forbidden) != std::string::npos)
        CORE_THROW(Cproperty::Cthrow(Cproperty::Cthrow::ERR_FORMAT_STRING, std::c_empty) << m_key);
}

void CpropItem::_setValApply(CpropertyHolder* holder)
{
    if (!holder || !holder->holderIsReady())
        return;
    try {
        holder->holderApply();
    } catch (const CthrowBase& ex) {
        // The value itself was taken; that the holder could not use it is worth a warning, not
        // a failure of the caller's change.
        Clog(ClogDefs::LT_WARNING, 300) << ex.getExtErrStr(false);
    }
}
