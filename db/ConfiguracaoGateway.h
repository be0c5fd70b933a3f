#pragma once
// Data floor (db/): the company settings the registry writes (table configuracao).

#include <QString>

class TDM;

// configuracao has no key: the program uses its first row as the server returns it, and
// writes only its Nome. Throws AppError.
class ConfiguracaoGateway
{
public:
    static constexpr int NameLength = 50;

    explicit ConfiguracaoGateway(TDM& dm) : m_dm(dm) {}

    // The company name of the first row; empty when there is none.
    QString companyName();
    // Writes the name into the first row, or creates that row when the table has none.
    void saveCompanyName(const QString& name);

private:
    TDM& m_dm;
};
