#pragma once

#include "CbaseTransl.h"
#include "CtranslatorBase.h"
#include "tarkel_0015_export.h"

#include <string>

/// A translatable message that is not an error: an id of a message table, parameters for "%0",
/// "%1", ..., and the finished text, built once at the first request through the message
/// translation map. Ids 1 to 18 are this class's; nested translators of components use 19 on.
class TARKEL_EXPORT Ctranslator : public CtranslatorBase
{
public:
    enum {
        MSG_INFO = 1,
        MSG_INFORMATION,
        MSG_NOTICE,
        MSG_WARNING,
        MSG_QUESTION,
        MSG_ERROR,
        MSG_ASSERT,
        MSG_CRITICAL,
        MSG_DEBUG,
        MSG_OK,
        MSG_CANCEL,
        MSG_RETRY,
        MSG_IGNORE,
        MSG_ABORT,
        MSG_YES,
        MSG_NO,
        MSG_EXCEPTION_TITLE,
        MSG_EXCEPTION_SYSTEM
    };

    explicit Ctranslator(int id);
    Ctranslator(const Ctranslator& other);
    Ctranslator& operator=(const Ctranslator& other);
    ~Ctranslator() override;

    Ctranslator& operator<<(const char* text);
    Ctranslator& operator<<(const std::string& text);
    Ctranslator& operator<<(std::ios_base& (*manip)(std::ios_base&));
    template <class V>
    Ctranslator& operator<<(const V& value)
    {
        appendValue(value);
        return *this;
    }

    int getId() const { return m_id; }
    /// The table record of `id`, or the shared empty record.
    virtual const CbaseTransl::TtabTransl& id2tab(int id) const;

    /// The finished text (built at the first request; later parameters do not change it).
    const std::string& str() const;
    const char* c_str() const { return str().c_str(); }
    operator const char*() const { return str().c_str(); }
    virtual operator std::string() const;

    /// The message translation map (a lazily created singleton, exit priority 1000).
    static CbaseTransl& getTranslator();
    static void trClear();
    static bool trInsertFile(const std::string& file);
    static std::string translate(const std::string& key);

    static const CbaseTransl::TtabTransl tt[];

protected:
    void createString() const;

private:
    int m_id;
    mutable std::string m_text;
};

// The pattern of a component's nested message translator `Ctransl` (derived from Ctranslator,
// table `tt` numbered from 19). In the class body: CORE_TRANSL_MEMBERS(Ctransl, Ctranslator);
// in the source: CORE_TRANSL_DEFINE(Owner::Ctransl, Ctransl, Ctranslator) and the table.
#define CORE_TRANSL_MEMBERS(X, B)                                                              \
public:                                                                                        \
    explicit X(int id);                                                                        \
    X(const X& other);                                                                         \
    X& operator=(const X& other);                                                              \
    ~X() override;                                                                             \
    X& operator<<(const char* text)                                                            \
    {                                                                                          \
        B::operator<<(text);                                                                   \
        return *this;                                                                          \
    }                                                                                          \
    X& operator<<(const std::string& text)                                                     \
    {                                                                                          \
        B::operator<<(text);                                                                   \
        return *this;                                                                          \
    }                                                                                          \
    template <class V>                                                                         \
    X& operator<<(const V& value)                                                              \
    {                                                                                          \
        B::operator<<(value);                                                                  \
        return *this;                                                                          \
    }                                                                                          \
    const CbaseTransl::TtabTransl& id2tab(int id) const override;                              \
    static const CbaseTransl::TtabTransl tt[];

#define CORE_TRANSL_DEFINE(QX, X, B)                                                           \
    QX::X(int id)                                                                              \
        : B(id)                                                                                \
    {                                                                                          \
    }                                                                                          \
    QX::X(const QX& other) = default;                                                          \
    QX& QX::operator=(const QX& other) = default;                                              \
    QX::~X() = default;                                                                        \
    const CbaseTransl::TtabTransl& QX::id2tab(int id) const                                    \
    {                                                                                          \
        if (const CbaseTransl::TtabTransl* rec = CbaseTransl::find(QX::tt, id))                \
            return *rec;                                                                       \
        return B::id2tab(id);                                                                  \
    }
