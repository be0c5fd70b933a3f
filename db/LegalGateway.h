#pragma once
// Data floor (db/): the identification the legal files need (empresa,
// funcionario_identificacao, supervisor_identificacao) and the journal's rows they are made
// of. The server checks the documents' check digits and journals every change; a refusal
// comes back as AppError with its sentence. Every call throws AppError.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

class TDM;

// The employer's row: documents as digits, an empty text where the column is null.
struct EmpresaRow
{
    int tipo = 1; // 1 CNPJ, 2 CPF
    QString documento;
    QString cno;
    QString caepf;
    QString razaoSocial;
    QString localTrabalho;
    QString inpi;
    int desenvolvedorTipo = 1;
    QString desenvolvedor;
    QString desenvolvedorNome;
};

// An employee of the registry with the documents beside it (empty when none).
struct FuncionarioDocumentos
{
    int codigo = 0;
    QString nome;
    bool ativo = false;
    QString cpf;
    QDate admissao;
    QString cargo;
};

// A journal row of a legal record or of a mark's history, as the files need it.
struct LegalEvent
{
    qint64 seq = 0;
    qint64 nsr = 0;    // 0 when the event has none
    QString afd;       // '2', '5I', '5A', '5E', '7'; empty for a correction
    QString evento;    // marcacao_original, marcacao_incluida, marcacao_alterada, ...
    QString gravadoEm; // "AAAA-MM-DD hh:mm:ss", the server's zone
    int fuso = 0;      // the server's UTC offset in minutes when it was recorded
    QDate data;        // the mark's (after a change: the new one)
    QString hora;      // "hh:mm:ss"
    qint64 pontoId = 0;
    int codigo = 0;
    QString nome;
    QString antes, depois; // JSON
    QString motivo;
    QString cpf;
    QString cpfResponsavel;
    QString hashAfd;
};

class LegalGateway
{
public:
    explicit LegalGateway(TDM& dm) : m_dm(dm) {}

    // A typed CPF, CNPJ, CNO or CAEPF without its dots, dashes, slashes and blanks; other
    // characters stay for the server's check to refuse.
    static QString digits(const QString& typed);

    std::optional<EmpresaRow> empresa();
    // Creates or replaces the one row.
    void saveEmpresa(const EmpresaRow& row);

    // Every employee of the registry, by code, with the documents where there are any.
    QVector<FuncionarioDocumentos> funcionarios();
    // Creates or replaces the employee's documents; an empty CPF is none.
    void saveDocumentos(int codigo, const QString& cpf, const QDate& admissao,
                        const QString& cargo);

    // The legal records' rows (afd set) recorded from first to last or, for marks, marked
    // then, and the whole history (every event of a mark) of the marks that were or are in
    // the period; by seq.
    QVector<LegalEvent> events(const QDate& first, const QDate& last);

    // The server's clock and its UTC offset in minutes now.
    QDateTime serverNow();

private:
    TDM& m_dm;
};
