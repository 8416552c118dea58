#pragma once

#include <QString>
#include <QStringView>

// The one rule for comparing text. Text that the register compares without regard to case (names of
// users and people, types, companies...) is equal when it is equal letter by letter after each letter
// is taken to its lower case, and without the blanks at its end: "élise martin" is "Élise Martin",
// "ÑOÑO" is "ñoño", "mrossi " is "MROSSI"; a blank at the start still counts. The lower case of a
// letter is Unicode's own single-letter mapping, the one PostgreSQL's lower() applies letter by letter
// under a UTF-8 character type, so citext and the program agree; the final sigma "ς" and "σ" are two
// letters, as they are there, and the dotted "İ" is "i".
// The program compares such text through these helpers, never with ==; on SQLite the collation
// DOVI_NOCASE and LIKE apply it (FunzioniSqlite.cpp), on PostgreSQL citext does, with stored text
// kept without blanks at its end (Schema.cpp). The text itself keeps the case in which it was typed
// or stored: only the comparison folds.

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
// next character of the pattern literally. Blanks at the end of the text and of the pattern are not
// part of them.
bool SomigliaTesto(QStringView testo, QStringView modello, char32_t escape = 0);
// The text without the blanks (U+0020) at its end.
QStringView SenzaSpaziFinali(QStringView testo);
// A letter's lower case under the rule.
char32_t MinuscolaRegola(char32_t c);
