#pragma once

// A small register for the consultation tests: two users, four visibility pairs, two job orders and
// six documents with their stored files and distribution.
//
// mrossi (level 2) has documents 1-3 in his folder (2 with job order 0001-2007, 3 with 0002-2007) and
// 4 in his deleted folder; 5 and 6 went only to lbianchi, and only 5 is within mrossi's level.

#include "support/Prova.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class ElencoDocumenti;

struct DocumentoProva
{
    int numero;
    const char* inOut;
    QDate data;
    const char* commessa; // "0001-2007", or "" for none
    const char* tipologia;
    const char* attivita;
    const char* mittente;
    const char* oggetto;
    const char* autore;
    const char* redattore;
    const char* formato;
    const char* destinatario;
    int eliminato;
};

void Inserisci(const QString& tabella, const QStringList& colonne, const QVariantList& valori);
// Loads the register into CnPrincipale; the stored files are written in `cartella` first.
void CaricaRegistro(const QString& cartella);
// A new database of the engine of the test's row, holding the register, with mrossi logged in;
// nullptr when the row cannot run here (PostgreSQL without a server) or the database is not ready.
std::unique_ptr<DatabaseProva> RegistroDellaRiga();
// The end of a window test: the window, then every process-wide object of the program, then the
// database they read.
void ChiudiConsultazione(std::unique_ptr<ElencoDocumenti>& finestra, std::unique_ptr<DatabaseProva>& db);
// The protocol numbers of the documents in the process-wide tree, sorted.
QList<int> DocumentiNellAlbero();
// The text of the tree's root.
QString Radice();
