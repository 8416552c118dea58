#pragma once

// The distribution string: entries joined by SeparatoreVoci, the fields of an entry (user, type, read
// state, optionally removed) joined by SeparatoreElenco. A field that itself holds a separator would
// break the string apart, so inside a field "%" is written "%25", and a "-" or "÷" that touches a
// blank (or the field's edge) is written "%2D" or "%F7". Ordinary names are stored as they are.

#include <QList>
#include <QString>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

namespace StringaDistribuzione {

QString CodificaCampo(const QString& campo);
QString DecodificaCampo(const QString& campo);

// The entries of a string, each as its decoded fields; the empty string has none.
QList<QStringList> Voci(const QString& stringa);
// One entry / a whole string from decoded fields.
QString Voce(const QStringList& campi);
QString Componi(const QList<QStringList>& voci);

// Both lists keep their items in alphabetical order, without regard to case.
void InserisciOrdinato(QListWidget* lista, QListWidgetItem* voce);
// The recipients list: one item per entry, its fields shown joined by " - " and kept whole in the item.
void AggiungiVoce(QListWidget* lista, const QStringList& campi);
void MostraVoci(QListWidget* lista, const QString& stringa);
// The fields of a recipients item (an item without kept fields is split at " - ").
QStringList Campi(const QListWidgetItem* voce);
// Removes from the users list every user that the string names.
void TogliUtenti(QListWidget* utenti, const QString& stringa);
// Whether the recipients list already names the user (under the case rule).
bool ContieneUtente(const QListWidget* inseriti, const QString& utente);
// The entries without a second one for the same person (under the case rule): the first stays.
QList<QStringList> UnaVoltaPerPersona(const QList<QStringList>& voci);
// The string of the whole recipients list.
QString DaLista(const QListWidget* lista);

} // namespace StringaDistribuzione
