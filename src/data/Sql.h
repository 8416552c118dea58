#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// A statement or a piece of one: SQL text with "?" placeholders and the values bound to them, in order.
// Pieces concatenate with their values, so a condition built in one place travels whole into another
// statement. Values never become part of the text.
class Sql
{
public:
    Sql() = default;
    Sql(const char* testo) : m_testo(QString::fromUtf8(testo)) {}
    Sql(const QString& testo) : m_testo(testo) {}
    Sql(const QString& testo, QVariantList valori) : m_testo(testo), m_valori(std::move(valori)) {}

    // A single placeholder bound to the value.
    static Sql Valore(const QVariant& valore) { return Sql(QStringLiteral("?"), {valore}); }

    Sql& operator+=(const Sql& altro)
    {
        m_testo += altro.m_testo;
        m_valori += altro.m_valori;
        return *this;
    }
    friend Sql operator+(Sql a, const Sql& b) { return a += b; }
    friend bool operator==(const Sql& a, const Sql& b) = default;

    const QString& Testo() const { return m_testo; }
    const QVariantList& Valori() const { return m_valori; }
    bool isEmpty() const { return m_testo.trimmed().isEmpty(); }

private:
    QString m_testo;
    QVariantList m_valori;
};

// Shorthand for a bound value inside a statement: Sql("... WHERE Identifier = ") + V(nome)
inline Sql V(const QVariant& valore) { return Sql::Valore(valore); }

// Joins pieces with a separator ("," or " AND "), skipping empty ones.
Sql UnisciSql(const QList<Sql>& pezzi, const QString& separatore);

// The text without halves of surrogate pairs standing alone, which are no character: SQLite would keep
// them as bytes that are not UTF-8, PostgreSQL as "?", and neither would find them again. A text
// without any comes back as it is, null included.
QString SenzaMezziCaratteri(const QString& testo);
