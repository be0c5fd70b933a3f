// Fills a database with the demo's sample data: a company, eight employees with portraits
// (one inactive, one without photo) and the punches of the month that ends today. Today holds
// at most two punches an employee, and some none, so every sample password can still punch
// today at any hour.
//   ponto-sample-data HOST PORT DATABASE
#include "db/UDm.h"
#include "timesheet/Holidays.h"
#include "ui/Artwork.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

// One sample employee as literals. senha is both the stored password and the one used to punch,
// ativo is 'S' or 'N' for the Ativo column, photoFormat is the image format name passed to QImage
// saving, and shirt colours the drawn portrait.
struct Person
{
    const char* name;
    const char* cpf; // nullptr: none, listed in the legal files' warning
    const char* senha;
    const char* ativo;
    const char* photoFormat; // nullptr: no photo
    QColor shirt;
};

// Position matters: the inserted codes are matched to these entries by index. Index 0 gets the
// Saturday schedule and its own cargo, and indexes 0 and 1 get the hour bank.
const Person People[] = {
    {"Ana Beatriz Conceição", "39053344705", "1001", "S", "PNG", QColor(200, 60, 60)},
    {"Bruno Araújo", "52998224725", "1002", "S", "JPEG", QColor(40, 90, 170)},
    {"Carla Simões", "11144477735", "1003", "S", "BMP", QColor(60, 150, 80)},
    {"Daniel Gonçalves", "71428793860", "1004", "S", nullptr, {}},
    {"Érica Lima", "87748248800", "1005", "S", "PNG", QColor(150, 80, 160)},
    {"Fábio Magalhães", "28625587887", "1006", "S", "JPEG", QColor(220, 140, 30)},
    {"Gustavo Peçanha", "45317828791", "1007", "N", "PNG", QColor(90, 90, 90)},
    {"Helena Brandão", nullptr, "1008", "S", "PNG", QColor(30, 140, 150)},
};

// Runs plain SQL and ends the process on the first failure, printing the statement and the
// server's error.
void run(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// The same for a prepared query. Only the error is printed, since the SQL was given to prepare().
void runPrepared(QSqlQuery& q)
{
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// Draws the portrait and encodes it into memory in the person's format. A person without a format
// gets a null array, which callers turn into a typed NULL.
QByteArray photo(const Person& person)
{
    if (!person.photoFormat)
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Artwork::portrait(QString::fromUtf8(person.name), person.shirt, QSize(120, 130))
        .save(&buffer, person.photoFormat);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // draws portraits, shows nothing
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: ponto-sample-data SOCKET DATABASE\n", stderr);
        return 2;
    }
    // As the demo server's root, on its socket: sample data is written past the program's rights.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"));
    db.setHostName(QStringLiteral("localhost"));
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + QString::fromLocal8Bit(argv[1]));
    db.setDatabaseName(QString::fromLocal8Bit(argv[2]));
    db.setUserName(QStringLiteral("root"));
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        return 1;
    }

    QSqlQuery q(db);
    // Every sample table is emptied first, so running the tool again replaces the data instead of
    // adding to it. pontocontadortemp, the day sheet work table, is emptied by TRUNCATE instead.
    for (const char* table : {"ponto", "funcionario", "configuracao", "setup_i", "filial",
                              "horario_funcionario", "horario", "banco_lancamento", "banco_horas",
                              "feriado", "funcionario_identificacao", "empresa"})
        run(q, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    run(q, QStringLiteral("TRUNCATE TABLE pontocontadortemp"));
    run(q, QStringLiteral(
               "INSERT INTO configuracao (Nome, Endereco, Bairro, Cidade, Estado, Cep, Tel1, "
               "Email, Cnpj, NomeResponsavel, Controle) VALUES ('Padaria e Confeitaria São José', "
               "'Rua das Acácias, 120', 'Jardim Paulistano', 'São Paulo', 'SP', '01452000', "
               "'11 5550-0101', 'contato@padariasaojose.com.br', '12345678000199', "
               "'Joana Guimarães', 1)"));
    run(q, QStringLiteral("INSERT INTO filial (Codigofilial, Nomefilial, Obs) VALUES "
                          "(1, 'Matriz', 'Loja principal')"));
    run(q, QStringLiteral("INSERT INTO setup_i (USUARIO, setor, SENHA) VALUES "
                          "('SUPERVISOR', 'RH', 'X')"));

    QList<int> codes;
    // One prepared insert is reused for every person. codes collects each new row's generated key
    // in People order for the tables filled below.
    q.prepare(QStringLiteral("INSERT INTO funcionario (NomeFuncionario, Foto, senha, Ativo) "
                             "VALUES (:nome, :foto, :senha, :ativo)"));
    for (const Person& person : People) {
        const QByteArray bytes = photo(person);
        q.bindValue(QStringLiteral(":nome"), QString::fromUtf8(person.name));
        q.bindValue(QStringLiteral(":foto"),
                    bytes.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes));
        q.bindValue(QStringLiteral(":senha"), QString::fromLatin1(person.senha));
        q.bindValue(QStringLiteral(":ativo"), QString::fromLatin1(person.ativo));
        runPrepared(q);
        codes << q.lastInsertId().toInt();
    }
    // The identification of the legal files: the company, and the employees' CPFs (one left
    // without, as the files' warning shows).
    run(q, QStringLiteral(
               "INSERT INTO empresa (id, tipo, documento, razao_social, local_trabalho, "
               "desenvolvedor_tipo, desenvolvedor, desenvolvedor_nome) VALUES (1, 1, "
               "'11222333000181', 'Padaria e Confeitaria São José Ltda', 'Rua das Acácias, 120, "
               "Jardim Paulistano, São Paulo (SP)', 1, '11444777000161', 'Ponto Sistemas Ltda')"));
    q.prepare(QStringLiteral("INSERT INTO funcionario_identificacao (codigofuncionario, cpf, "
                             "admissao, cargo) VALUES (:codigo, :cpf, :admissao, :cargo)"));
    for (int i = 0; i < codes.size(); ++i) {
        q.bindValue(QStringLiteral(":codigo"), codes[i]);
        // A person without a CPF gets a string-typed NULL.
        q.bindValue(QStringLiteral(":cpf"), People[i].cpf
                                                ? QVariant(QString::fromLatin1(People[i].cpf))
                                                : QVariant(QMetaType(QMetaType::QString)));
        // Admission dates come from the index: the year cycles through five values by i % 5, the
        // month is 1 + i and the day is 2 + i, so each person gets a different date.
        q.bindValue(QStringLiteral(":admissao"), QDate(2019 + i % 5, 1 + i, 2 + i));
        q.bindValue(QStringLiteral(":cargo"),
                    i == 0 ? QStringLiteral("Confeiteira") : QStringLiteral("Atendente"));
        runPrepared(q);
    }

    // Weekdays of the last 31 days up to today; today only up to the present time.
    QRandomGenerator random(20200318);
    const QDateTime now = QDateTime::currentDateTime();
    const QDate first = now.date().addDays(-30);
    // All punches go in one transaction, committed after the loop. A failing insert ends the
    // process before the commit.
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO ponto (codigofuncionario, nomefuncionario, foto, data, "
                             "hora, c, senha) VALUES (:codigo, :nome, :foto, :data, :hora, 1, "
                             ":senha)"));
    int punches = 0;
    QStringList noneToday, twoToday;
    // Each punch as the terminal records it: an original mark of the legal files.
    QSqlQuery origin(db);
    for (int i = 0; i < int(std::size(People)); ++i) {
        int today = 0;
        const Person& person = People[i];
        const QByteArray bytes = photo(person);
        for (QDate day = first; day <= now.date(); day = day.addDays(1)) {
            if (day.dayOfWeek() > 5 && !(i == 0 && day.dayOfWeek() == 6))
                continue; // the first employee also works Saturday mornings
            QList<QTime> times = {QTime(8, 0), QTime(12, 0), QTime(13, 0), QTime(17, 0)};
            if (day.dayOfWeek() == 6)
                times = {QTime(8, 0), QTime(12, 0)};
            for (QTime& time : times)
                time = time.addSecs(random.bounded(-600, 900));
            // For today, indexes 0, 3 and 6 get no marks and the others get only the first two.
            if (day == now.date())
                times = i % 3 == 0 ? QList<QTime>() : times.mid(0, 2); // room left to punch
            // A roll of 0 to 3 (4 in 100) drops the last mark. A roll of 4 or 5 (2 in 100) inserts
            // a mark five minutes after the second one.
            const int roll = random.bounded(100);
            if (roll < 4)
                times.removeLast(); // forgot to punch out
            else if (roll < 6)
                times.insert(2, times[1].addSecs(300)); // punched twice at lunch: five punches
            for (const QTime& time : times) {
                // Marks in the future stop the day's list, which can only happen today.
                if (QDateTime(day, time) > now)
                    break;
                q.bindValue(QStringLiteral(":codigo"), double(codes[i]));
                q.bindValue(QStringLiteral(":nome"), QString::fromUtf8(person.name));
                q.bindValue(QStringLiteral(":foto"),
                            bytes.isNull() ? QVariant(QMetaType(QMetaType::QByteArray))
                                           : QVariant(bytes));
                q.bindValue(QStringLiteral(":data"), day);
                q.bindValue(QStringLiteral(":hora"), time.toString(QStringLiteral("HH:mm:ss")));
                q.bindValue(QStringLiteral(":senha"), QString::fromLatin1(person.senha));
                // @ponto_origem is set to 'terminal' before every single insert, so each punch
                // carries it.
                run(origin, QStringLiteral("SET @ponto_origem = 'terminal'"));
                runPrepared(q);
                ++punches;
                // The comparison adds 1 only for today's rows.
                today += day == now.date();
            }
        }
        // Collects passwords with zero or with two punches today for the closing message. A count
        // of one appears in neither list.
        if (today == 0)
            noneToday << QString::fromLatin1(person.senha);
        else if (today == 2)
            twoToday << QString::fromLatin1(person.senha);
    }
    db.commit();

    // A schedule for everyone from the first sample date (Saturday mornings for the first
    // employee), the hour bank on for the first two, and the national holidays.
    run(q, QStringLiteral("INSERT INTO horario (codigo, descricao, seg, ter, qua, qui, sex) "
                          "VALUES ('COMERCIAL', 'Comercial, segunda a sexta', "
                          "'08:00-12:00,13:00-17:00', '08:00-12:00,13:00-17:00', "
                          "'08:00-12:00,13:00-17:00', '08:00-12:00,13:00-17:00', "
                          "'08:00-12:00,13:00-17:00')"));
    run(q, QStringLiteral("INSERT INTO horario (codigo, descricao, seg, ter, qua, qui, sex, sab) "
                          "VALUES ('COMERCIAL-SAB', 'Comercial e sábado de manhã', "
                          "'08:00-12:00,13:00-17:00', '08:00-12:00,13:00-17:00', "
                          "'08:00-12:00,13:00-17:00', '08:00-12:00,13:00-17:00', "
                          "'08:00-12:00,13:00-17:00', '08:00-12:00')"));
    // Every assignment starts on first, so a schedule is in force for every sample punch date.
    q.prepare(QStringLiteral("INSERT INTO horario_funcionario (codigofuncionario, desde, horario) "
                             "VALUES (:codigo, :desde, :horario)"));
    for (int i = 0; i < codes.size(); ++i) {
        q.bindValue(QStringLiteral(":codigo"), codes[i]);
        q.bindValue(QStringLiteral(":desde"), first);
        q.bindValue(QStringLiteral(":horario"),
                    i == 0 ? QStringLiteral("COMERCIAL-SAB") : QStringLiteral("COMERCIAL"));
        runPrepared(q);
    }
    q.prepare(QStringLiteral("INSERT INTO banco_horas (codigofuncionario, desde, ativo) VALUES "
                             "(:codigo, :desde, 1)"));
    // The first two people get the hour bank turned on from first. The codes.size() check covers a
    // shorter list of inserted codes.
    for (int i = 0; i < 2 && i < codes.size(); ++i) {
        q.bindValue(QStringLiteral(":codigo"), codes[i]);
        q.bindValue(QStringLiteral(":desde"), first);
        runPrepared(q);
    }
    // When first and today fall in the same year, the loop below inserts each holiday twice.
    // IGNORE lets a duplicate-key rejection pass instead of ending the tool through runPrepared().
    q.prepare(QStringLiteral("INSERT IGNORE INTO feriado (data, descricao) VALUES (:data, "
                             ":descricao)"));
    for (const int year : {first.year(), now.date().year()})
        for (const Holiday& holiday : Holidays::national(year)) {
            q.bindValue(QStringLiteral(":data"), holiday.date);
            q.bindValue(QStringLiteral(":descricao"), holiday.description);
            runPrepared(q);
        }
    // The counts cover every inserted punch, today's included, and the dates are printed in ISO
    // form.
    std::printf("Dados de exemplo: %d funcionários, %d batidas de %s a %s.\n",
                int(std::size(People)), punches, qPrintable(first.toString(Qt::ISODate)),
                qPrintable(now.date().toString(Qt::ISODate)));
    // Lists the passwords with no punch and with two punches today, or "nenhuma" when a list is
    // empty.
    std::printf("Todas as senhas de exemplo (1001 a 1008) ainda podem bater o ponto hoje. Sem "
                "batidas hoje: %s; já com duas: %s.\n",
                noneToday.isEmpty() ? "nenhuma" : qPrintable(noneToday.join(QStringLiteral(", "))),
                twoToday.isEmpty() ? "nenhuma" : qPrintable(twoToday.join(QStringLiteral(", "))));
    return 0;
}
