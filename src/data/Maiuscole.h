#pragma once

#include <QString>
#include <QStringView>

// The one rule for letter case. Text that the register compares without regard to case (names of
// users and people, types, companies...) is equal when it is equal under Unicode case folding: "élise
// martin" is "Élise Martin", "ÑOÑO" is "ñoño". The program compares such text through these helpers,
// never with ==; on SQLite the same rule replaces the built-in NOCASE collation and LIKE
// (FunzioniSqlite.cpp), on PostgreSQL citext applies it. The text itself keeps the case in which it
// was typed or stored: only the comparison folds.
// citext compares lower() in the server's locale, which agrees with case folding on the letters of
// names and words in the Latin, Greek and Cyrillic alphabets, but for a few: there the final sigma
// "ς" and the long "ſ" stay apart from "σ" and "s", and the dotted "İ" equals "i".

// The folded form: equal for two texts exactly when the rule says they are equal.
QString ChiaveTesto(QStringView testo);
// Whether two texts are equal under the rule.
bool StessoTesto(QStringView a, QStringView b);
// The order of two texts under the rule: negative, 0 or positive. Texts equal under the rule give 0;
// otherwise they are ordered by the code points of their folded forms.
int ConfrontaTesto(QStringView a, QStringView b);
// The same order on UTF-8 bytes, without converting pure ASCII text (the index lookups of SQLite).
int ConfrontaTestoUtf8(const char* a, qsizetype na, const char* b, qsizetype nb);
// LIKE under the rule: "%" any run of characters, "_" one character; `escape` (0 for none) takes the
// next character of the pattern literally.
bool SomigliaTesto(QStringView testo, QStringView modello, char32_t escape = 0);
