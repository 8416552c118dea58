#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The stored colour form: blue, green, red from the high byte down (0x00BBGGRR); with the top bit set
// the low byte picks a palette role instead (4 menu, 5 window, 8 text).
QColor ColoreQt(quint32 valore);
// Background and text colour of a label, a lamp or a frame. The value set stays readable in the
// widget's "BackColor" and "ForeColor" properties.
void ImpostaColoreSfondo(QWidget* w, quint32 valore);
void ImpostaColoreTesto(QWidget* w, quint32 valore);
quint32 ColoreSfondo(const QWidget* w);
quint32 ColoreTesto(const QWidget* w);
