#pragma once
// Windows floor (correction/): the frame of the correction window's read-only windows of the
// searched employee and period (history, apuração).

#include "ui/Widgets.h"

#include <QDate>
#include <QSize>
#include <QString>

class QDialog;
class QVBoxLayout;

// Makes the window modal over its parent with the title "<what> - <employee>", sized, with the
// title band "<what> de <first> a <last>" whose red "X" closes it; the layout below the band
// is where the window puts its own widgets.
QVBoxLayout* periodWindowFrame(QDialog* window, const QString& name, const QString& what,
                               const QString& employee, const QDate& first, const QDate& last,
                               QSize size, TitleBand* title);
