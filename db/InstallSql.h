#pragma once
// Data floor (db/): db/schema.sql, db/routines.sql, db/journal.sql, db/horarios.sql,
// db/legal.sql and db/documentos.sql as built into the program, for `ponto-admin instalar`
// (the build writes them from the files).

namespace InstallSql {

extern const char* const schema;
extern const char* const routines;
extern const char* const journal;
extern const char* const horarios;
extern const char* const legal;
extern const char* const documentos;

} // namespace InstallSql
