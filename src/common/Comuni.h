#pragma once

#include <QString>

class QWidget;

// Folder picker opened on the start folder; the empty text when cancelled.
QString SelezionaCartella(QWidget* proprietario, const QString& titolo, const QString& cartellaIniziale);
// Opens the file with its associated program; the result is not examined.
void ApriFile(QWidget* proprietario, const QString& percorso);
// The text after the last separator, or the whole text when there is none.
QString UltimoElemento(const QString& testo, const QString& separatore);
// The n-th piece (from 0) of the text split at the separator, without the blanks at its ends; the whole
// text (trimmed) when the separator does not occur.
QString ElementoLista(const QString& testo, const QString& separatore, int posizione);
// Capitalises the whole text, or every blank-separated word when intero is false.
QString NomeProprio(const QString& testo, bool intero = false);
// The job order's folder on the file server, for a code "0012-2007"; the empty text for an empty code.
QString PercorsoCommessa(const QString& codiceCommessa);
// Whether a name read from the database names a file inside a folder and nothing else (no folder part,
// not "." or "..").
bool NomeFileSemplice(const QString& nome);

// Texts counted and cut by characters (code points), as the databases count them: a character outside
// the basic plane counts once and is never cut in half.
qsizetype NumeroCaratteri(const QString& testo);
QString PrimiCaratteri(const QString& testo, qsizetype caratteri);
QString UltimiCaratteri(const QString& testo, qsizetype caratteri);
// A job order's description or client for a label: the whole text up to 60 characters, else its first
// 40, "... " and its last 18.
QString DescrizioneAccorciata(const QString& testo);

// The value cut to the column's width, with a message when it had to be cut; a null QString with an
// error message when the table has no such column.
QString VerificaLunghezza(const QString& valore, const QString& tabella, const QString& colonna);
// Keeps what a filter box (a text box or an editable drop-down box) takes to the width of the column
// it is compared with: a longer text matches nothing there, and an engine may refuse a huge pattern.
void LimitaAllaColonna(QWidget* casella, const QString& tabella, const QString& colonna);

// Caption of every window: " Dovi (Ver. Febbraio 2007)" + " -  " + the window's title.
inline const QString TitoloProgramma = QStringLiteral(" Dovi (Ver. Febbraio 2007)");
QString TitoloFinestra(const QString& titolo);
// A fixed-size window without the maximise button, at the size its layout asks for, or wider when its
// caption needs more room.
void FinestraFissa(QWidget* finestra);
// The width a window needs to show its whole caption in the title bar.
int LarghezzaTitolo(const QWidget* finestra);
// Places the window in the middle of its screen (the windows have no owner to centre on).
void CentraFinestra(QWidget* finestra);
