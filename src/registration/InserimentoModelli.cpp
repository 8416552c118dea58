// The registration window's saved models ("Seleziona un tuo modello", "Salva modello") and the
// template chooser beside "Componi".

#include "data/Utente.h"
#include "registration/Inserimento.h"

#include "common/Colori.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "platform/Dialoghi.h"
#include "registration/Documento.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

// Hands the key presses of a control to a function; true from it swallows the key.
class FiltroTasti : public QObject
{
public:
    // The control becomes the parent of the filter and destroys it with itself, which is why
    // callers use a bare `new` and keep no pointer.
    FiltroTasti(QObject* controllo, std::function<bool(QKeyEvent*)> gestore)
        : QObject(controllo), m_gestore(std::move(gestore))
    {
        controllo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* evento) override
    {
        // The type is tested first, so the cast and the function are reached for key presses
        // alone; other events go on to the control.
        return evento->type() == QEvent::KeyPress && m_gestore(static_cast<QKeyEvent*>(evento));
    }

private:
    std::function<bool(QKeyEvent*)> m_gestore;
};

// A typed character, as opposed to the space, control and editing keys.
bool Carattere(const QKeyEvent* e, char16_t oltre)
{
    // Arrow and function keys have an empty text and pass, as do Backspace (8) and Enter (13),
    // which lie below the limit. With `oltre` at 32 a space passes and "a" (97) counts as a
    // character; with 31 the space counts too.
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).unicode() > oltre &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// The templates in the chooser's order, each with whether it is offered to users.
struct VoceModello
{
    QString descrizione;
    bool offerto = false;
};

// Templates that are not offered are read as well: ModelloAccanto needs them to recognise a text
// and to find the two ends of the list.
QList<VoceModello> ModelliInOrdine()
{
    QList<VoceModello> voci;
    Recordset rs;
    ApriRecordset(rs, CnPrincipale,
                  Sql("SELECT Descrizione, Accessibile FROM tbModelli WHERE Descrizione IS NOT NULL "
                      "ORDER BY Descrizione"));
    for (; !rs.Fine(); rs.Avanti())
        voci << VoceModello{rs.Testo(QStringLiteral("Descrizione")),
                            rs.Valore(QStringLiteral("Accessibile")).toInt() == 1};
    rs.Chiudi();
    return voci;
}

// The description the chooser shows after "<" (avanti false) or ">" from `testo`; `testo` itself when
// it cannot be placed among the offered templates or stands at their end.
QString ModelloAccanto(const QString& testo, const QList<VoceModello>& voci, bool avanti)
{
    QStringList offerti;
    bool noto = false;
    for (const VoceModello& v : voci) {
        // A text is known if it matches a template of either sort, offered or not.
        noto = noto || v.descrizione == testo;
        if (v.offerto)
            offerti << v.descrizione;
    }
    // The end of the full list in the direction of travel, counting templates that are not
    // offered.
    const QString esterno = voci.isEmpty() ? QString() : (avanti ? voci.last() : voci.first()).descrizione;
    // An unknown text, or one already at the end, stays as it is. The exception is an empty text,
    // which becomes the first offered template, so either arrow gets the chooser started.
    if (!noto || testo == esterno)
        return testo.isEmpty() && !offerti.isEmpty() ? offerti.first() : testo;
    // The text is a known template that is not offered: it has no position among the offered ones,
    // so it stays.
    const qsizetype i = offerti.indexOf(testo);
    if (i < 0)
        return testo;
    // With A, C and D offered and B and Z not, ">" from A gives index 1, which is C. From D it
    // gives 3, outside the three entries, so D stays; Z as the outer end did not catch that case
    // earlier.
    const qsizetype accanto = avanti ? i + 1 : i - 1;
    return accanto >= 0 && accanto < offerti.size() ? offerti.at(accanto) : testo;
}

} // namespace

void Inserimento::CollegaModelli()
{
    for (int tab = 0; tab < 2; ++tab) {
        const ControlliScheda& s = m_schede[tab];
        connect(s.cmdSave, &QPushButton::clicked, this,
                [tab] { EseguiProtetto([tab] { DocumentoCorrente().Save(tab); }); });
        // Qt emits activated() when the user picks an entry, even the same one again, and not when
        // code sets the text. Emptying the combo in EliminaModello therefore loads nothing.
        connect(s.cmbModels, &QComboBox::activated, this, [this, tab] { CaricaModelloScelto(tab); });
        const auto tasti = [this, tab](QKeyEvent* e) {
            if (e->key() == Qt::Key_Delete && !Scheda(tab).cmbModels->currentText().isEmpty()) {
                EliminaModello(tab);
                return true;
            }
            // Names are chosen from the list, never typed.
            return Carattere(e, u' ');
        };
        // The same function goes on the combo and on its line edit, since in an editable combo the
        // keys reach the inner field. lineEdit() is null when the combo is not editable.
        new FiltroTasti(s.cmbModels, tasti);
        if (QLineEdit* testo = s.cmbModels->lineEdit())
            new FiltroTasti(testo, tasti);
    }
    connect(m_passi.cmdTxtModelloLeft, &QPushButton::clicked, this, [this] { ScorriModelli(false); });
    connect(m_passi.cmdTxtModelloRight, &QPushButton::clicked, this, [this] { ScorriModelli(true); });
    // The limit is one below the space, so here a space is swallowed too and the text is chosen
    // with the two arrow buttons.
    new FiltroTasti(m_passi.txtModello, [](QKeyEvent* e) { return Carattere(e, u' ' - 1); });
}

// Passes the chosen model to ReLoad under the number of the current document, with a state that
// depends on the tab: "Compilato" on the first, "Ri-Compilato" on the other.
void Inserimento::CaricaModelloScelto(int tab)
{
    EseguiProtetto([this, tab] {
        const QString nome = Scheda(tab).cmbModels->currentText();
        if (nome.isEmpty())
            return;
        Documento& doc = DocumentoCorrente();
        doc.ReLoad(tab, doc.NrProtocollo().toInt(),
                   tab == 0 ? QStringLiteral("Compilato") : QStringLiteral("Ri-Compilato"), nome);
        ImpostaColoreTesto(Scheda(tab).Pagina->findChild<QLabel*>(QStringLiteral("lblModels")), 0x0000FF);
    });
}

void Inserimento::EliminaModello(int tab)
{
    EseguiProtetto([this, tab] {
        const ControlliScheda& s = Scheda(tab);
        const QString nome = s.cmbModels->currentText();
        // Author and name together pick the rows, so a model of the same name kept by another user
        // stays.
        Esegui(CnPrincipale, Sql("DELETE FROM TbDocumenti_Models WHERE Model_Author = ") + V(UtenteWindows) +
                                 Sql(" AND Model_Name = ") + V(nome));
        Dialoghi& d = Dialoghi::Corrente();
        d.Messaggio(QStringLiteral("Il modello ") + nome +
                        QStringLiteral("' è stato eliminato dal database."),
                    TitoloInformazione, Icona::Informazione);
        if (d.Messaggio(QStringLiteral("Si desidera vuotare la maschera?"), TitoloDomanda, Icona::Nessuna,
                        Pulsanti::SiNo) == Risposta::Si) {
            s.cmbModels->setCurrentText(QString());
            s.cmbCommessa->setCurrentText(QString());
        }
    });
}

void Inserimento::ScorriModelli(bool avanti)
{
    EseguiProtetto([this, avanti] {
        QLineEdit* t = m_passi.txtModello;
        // The templates are read again at each click, so the arrows follow the table as it is now.
        const QString nuovo = ModelloAccanto(t->text(), ModelliInOrdine(), avanti);
        // setText() would move the cursor and clear the undo history even for an equal text, hence
        // the test.
        if (nuovo != t->text())
            t->setText(nuovo);
    });
}
