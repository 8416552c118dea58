#include "common/Colori.h"

#include <QApplication>
#include <QFrame>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace {

constexpr quint32 Sistema = 0x80000000;

const char* RuoloCss(quint32 valore)
{
    switch (valore & 0xFF) {
    case 4:
        return "palette(window)";
    case 5:
        return "palette(base)";
    case 8:
        return "palette(text)";
    default:
        return "palette(window)";
    }
}

QString Css(quint32 valore)
{
    if (valore & Sistema)
        return QString::fromLatin1(RuoloCss(valore));
    return ColoreQt(valore).name();
}

// Colours go through a style sheet so they hold under the window's own sheet.
void Applica(QWidget* w)
{
    QString foglio;
    const QVariant sfondo = w->property("BackColor");
    const QVariant testo = w->property("ForeColor");
    if (sfondo.isValid())
        foglio += QStringLiteral("background-color: %1;").arg(Css(sfondo.toUInt()));
    if (testo.isValid())
        foglio += QStringLiteral("color: %1;").arg(Css(testo.toUInt()));
    if (const auto* f = qobject_cast<const QFrame*>(w); f && f->frameShape() != QFrame::NoFrame)
        foglio += QStringLiteral("border: 1px solid palette(dark);");
    w->setStyleSheet(foglio);
}

} // namespace

QColor ColoreQt(quint32 valore)
{
    if (valore & Sistema) {
        const QPalette p = QApplication::palette();
        switch (valore & 0xFF) {
        case 5:
            return p.color(QPalette::Base);
        case 8:
            return p.color(QPalette::Text);
        default:
            return p.color(QPalette::Window);
        }
    }
    return QColor(int(valore & 0xFF), int((valore >> 8) & 0xFF), int((valore >> 16) & 0xFF));
}

void ImpostaColoreSfondo(QWidget* w, quint32 valore)
{
    w->setProperty("BackColor", valore);
    Applica(w);
}

void ImpostaColoreTesto(QWidget* w, quint32 valore)
{
    w->setProperty("ForeColor", valore);
    Applica(w);
}

quint32 ColoreSfondo(const QWidget* w)
{
    return w->property("BackColor").toUInt();
}

quint32 ColoreTesto(const QWidget* w)
{
    return w->property("ForeColor").toUInt();
}
