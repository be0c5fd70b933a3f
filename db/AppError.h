#pragma once
// Data floor (db/): the error every floor throws and only windows show.

#include <QString>

#include <stdexcept>

// A failure of the database or of a conversion. The data layer and the logic throw it; the
// windows catch it in their handlers and show its text (ui/Messages.h, guarded()).
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};
