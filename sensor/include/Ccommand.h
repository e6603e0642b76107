#pragma once

#include "detrel_0015_export.h"

#include <ostream>

/// A command that can copy itself, print itself as one line and be executed on a `Target`.
/// `Result` is the type its copies have.
template <class Target, class Result> class DETREL_EXPORT Ccommand
{
public:
    virtual ~Ccommand() = default;

    /// The command's type name.
    virtual const char* typeName() const = 0;
    /// A new copy, owned by the caller.
    virtual Result* clone() const = 0;
    virtual void execute(Target& target) = 0;
    /// One line of text, with its line break.
    virtual std::ostream& print(std::ostream& out) const = 0;
};
