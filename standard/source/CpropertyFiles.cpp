/*
 * Each member builds a short-lived reader or writer over this set and hands the call to it. For
 * file names, an empty name means the configured file. A name ending exactly in ".xml" selects the
 * XML format, and any other name the text format.
 */
#include "Cproperty.h"

// The configuration-file members of Cproperty: forwards to the readers and writers bound to
// the set, and the removal of a set from the registry and from the configured file.

#include "Cproperty_io.h"
#include "Cproperty_ioTxt.h"
#include "Cproperty_ioXML.h"
#include "Csingleton.h"

// The set leaves the registry before its block is dropped from the configured file, both under the
// registry lock. With no configured file the write throws after the set is already unregistered.
void Cproperty::prRemove()
{
    core::CclassLockGuard guard(propLock());
    unregister();
    Cproperty_io(*this).write(std::string(), true);
}

std::string Cproperty::getConfigFile()
{
    return Cproperty_io::getConfigFile();
}

void Cproperty::setConfigFile(const std::string& file)
{
    Cproperty_io::setConfigFile(file);
}

void Cproperty::cnfWriteAll(const std::string& file)
{
    Cproperty_io::writeAll(file);
}

void Cproperty::cnfReadAll(const std::string& file)
{
    Cproperty_io::readAll(file);
}

void Cproperty::cnfWrite(const std::string& file, bool drop) const
{
    Cproperty_io(*this).write(file, drop);
}

void Cproperty::cnfRead(const std::string& file)
{
    Cproperty_io(*this).read(file);
}

// The stream's width is taken as the indent of every line and reset to 0.
void Cproperty::cnfWriteTxt(std::ostream& out, bool header) const
{
    Cproperty_ioTxt(*this).write(out, header);
}

void Cproperty::cnfWriteTxt(const std::string& file, bool drop) const
{
    Cproperty_ioTxt(*this).write(file, drop);
}

void Cproperty::cnfReadTxt(const std::string& file)
{
    Cproperty_ioTxt(*this).read(file);
}

// With search set, lines are skipped up to the first one that contains the set's token.
void Cproperty::cnfReadTxt(std::istream& in, bool search)
{
    Cproperty_ioTxt(*this).read(in, search);
}

std::string Cproperty::cnfWriteLine(bool onlyChanged) const
{
    return Cproperty_ioTxt(*this).writeLine(onlyChanged);
}

void Cproperty::cnfReadLine(const std::string& line)
{
    Cproperty_ioTxt(*this).readLine(line);
}

void Cproperty::cnfWriteXML(std::ostream& out) const
{
    Cproperty_ioXML(*this).write(out);
}

void Cproperty::cnfReadXML(std::istream& in)
{
    Cproperty_ioXML(*this).read(in);
}

void Cproperty::cnfWriteXML(const std::string& file, bool drop) const
{
    Cproperty_ioXML(*this).write(file, drop);
}

void Cproperty::cnfReadXML(const std::string& file)
{
    Cproperty_ioXML(*this).read(file);
}

void Cproperty::cnfWriteXML(CxmlNode& parent) const
{
    Cproperty_ioXML(*this).write(parent);
}

void Cproperty::cnfReadXML(const CxmlNode& parent)
{
    Cproperty_ioXML(*this).read(parent);
}
