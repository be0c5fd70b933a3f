#!/usr/bin/env bash
# ponto-admin as a technician runs it, against the test server (root on its socket):
#   check-admin.sh PONTO_ADMIN
# Each check prints "ok" or what went wrong; the script ends non-zero at the first fault.
set -uo pipefail
admin=${1:?ponto-admin missing}
socket=${PONTO_TEST_SOCKET:?run through scripts/test.sh}
db=t_admin_$$
export PONTO_SENHA=''
sql() { mariadb --no-defaults -S "$socket" -uroot -N "$@"; }
fail() { echo "FALHOU: $*"; sql -e "DROP DATABASE IF EXISTS $db" >/dev/null 2>&1; exit 1; }
ok() { echo "ok: $*"; }
run() { "$admin" --socket "$socket" --banco "$db" --hosts 127.0.0.1 "$@"; }
cleanup() {
  sql -e "DROP DATABASE IF EXISTS $db" >/dev/null 2>&1
  for account in "${db}_estacao" sup_admin_$$; do
    sql -e "DROP USER IF EXISTS '$account'@'127.0.0.1'" >/dev/null 2>&1
  done
}
trap cleanup EXIT

out=$("$admin" --help) && grep -q '^Uso: ponto-admin' <<<"$out" || fail "--help"
ok "--help em português, saída 0"

out=$("$admin" --socket "$socket" desconhecido 2>&1)
code=$?
[ "$code" -ne 0 ] || fail "um comando desconhecido terminou com 0"
[ "$(wc -l <<<"$out")" -eq 1 ] || fail "um comando desconhecido deu mais de uma frase: $out"
ok "comando desconhecido: saída $code, uma frase: $out"

# A database filled by other means keeps every row.
sql -e "CREATE DATABASE $db CHARACTER SET utf8mb4; CREATE TABLE $db.funcionario (
  CodigoFuncionario INT NOT NULL AUTO_INCREMENT PRIMARY KEY, NomeFuncionario VARCHAR(50),
  Foto LONGBLOB, senha VARCHAR(5), Ativo CHAR(1));
  INSERT INTO $db.funcionario (NomeFuncionario, senha, Ativo) VALUES ('Antiga', '9', 'S')"
first=$(run instalar) || fail "instalar: $first"
password=$(sed -n 's/^SENHA=//p' <<<"$first" | tr -d '\r')
[ ${#password} -ge 20 ] || fail "a senha das estações tem ${#password} caracteres"
grep -q "^USUARIO=${db}_estacao" <<<"$first" || fail "instalar não mostrou USUARIO"
[ "$(sql -e "SELECT NomeFuncionario FROM $db.funcionario")" = "Antiga" ] || fail "a linha que havia se perdeu"
ok "instalar: linhas do Admin.ini, senha de ${#password} caracteres, linhas antigas mantidas"

mariadb --no-defaults -h 127.0.0.1 -P "$PONTO_TEST_PORT" -u "${db}_estacao" -p"$password" "$db" \
  -e 'SELECT COUNT(*) FROM ponto' >/dev/null || fail "a conta das estações não entra"
second=$(run instalar) || fail "instalar de novo: $second"
grep -q '^SENHA=' <<<"$second" && fail "instalar de novo trocou a senha sem --nova-senha"
mariadb --no-defaults -h 127.0.0.1 -P "$PONTO_TEST_PORT" -u "${db}_estacao" -p"$password" "$db" \
  -e 'SELECT 1' >/dev/null || fail "a senha mantida não entra"
third=$(run instalar --nova-senha) || fail "instalar --nova-senha: $third"
renewed=$(sed -n 's/^SENHA=//p' <<<"$third" | tr -d '\r')
[ -n "$renewed" ] && [ "$renewed" != "$password" ] || fail "--nova-senha não deu outra senha"
ok "instalar de novo mantém a senha; --nova-senha dá outra"

out=$(PONTO_NOVA_SENHA=curta run supervisor adicionar sup_admin_$$ 2>&1) && fail "senha curta aceita"
out=$(PONTO_NOVA_SENHA=senha-longa run supervisor adicionar root 2>&1) && fail "root virou supervisor"
out=$(PONTO_NOVA_SENHA="senha-longa" run supervisor adicionar "nome com espaço" 2>&1) && fail "nome inválido aceito"
PONTO_NOVA_SENHA=senha-longa run supervisor adicionar sup_admin_$$ >/dev/null || fail "adicionar"
run supervisor listar | grep -q "^sup_admin_$$@127.0.0.1" || fail "listar não mostra o supervisor"
# Kept in upper case, as the release dialog types it.
mariadb --no-defaults -h 127.0.0.1 -P "$PONTO_TEST_PORT" -u sup_admin_$$ -pSENHA-LONGA "$db" \
  -e 'SELECT 1' >/dev/null || fail "o supervisor não entra com a senha em maiúsculas"
out=$(PONTO_SENHA=SENHA-LONGA "$admin" --servidor 127.0.0.1 --porta "$PONTO_TEST_PORT" \
  --usuario sup_admin_$$ --banco "$db" verificar) || fail "verificar como supervisor: $out"
grep -q '^íntegro: ' <<<"$out" || fail "verificar como supervisor: $out"
ok "verificar com a conta do supervisor: $out"
# Schedules, the hour bank, holidays and the apuração, as a supervisor scripts them.
sup() {
  PONTO_SENHA=SENHA-LONGA "$admin" --servidor 127.0.0.1 --porta "$PONTO_TEST_PORT" \
    --usuario sup_admin_$$ --banco "$db" "$@"
}
as_sup() { mariadb --no-defaults -h 127.0.0.1 -P "$PONTO_TEST_PORT" -u sup_admin_$$ -pSENHA-LONGA -N "$db" "$@"; }
sql "$db" -e "INSERT INTO funcionario (CodigoFuncionario, NomeFuncionario, senha, Ativo)
  VALUES (50, 'Bia', '50', 'S');
  INSERT INTO ponto (codigofuncionario, nomefuncionario, data, hora) VALUES
  (50,'Bia','2026-03-02','07:58:59'), (50,'Bia','2026-03-02','12:03:00'),
  (50,'Bia','2026-03-02','13:00:00'), (50,'Bia','2026-03-02','17:50:00'),
  (50,'Bia','2026-03-03','22:00:00'), (50,'Bia','2026-03-03','23:30:00'),
  (50,'Bia','2026-04-03','08:00:00'), (50,'Bia','2026-04-03','10:00:00')"
week=(--seg 08:00-12:00,13:00-17:48 --ter 08:00-12:00,13:00-17:48 --qua 08:00-12:00,13:00-17:48
  --qui 08:00-12:00,13:00-17:48 --sex 08:00-12:00,13:00-17:48)
out=$(sup horario definir COM --descricao "Comercial" "${week[@]}") || fail "horario definir: $out"
out=$(sup horario definir NOITE --descricao "Noite" --seg 22:00-06:00 2>&1)
code=$?
[ "$code" -eq 1 ] && [ "$(wc -l <<<"$out")" -eq 1 ] || fail "horário que atravessa a meia-noite: saída $code: $out"
grep -q "meia-noite" <<<"$out" || fail "a recusa não diz por quê: $out"
out=$(sup horario definir SEM 2>&1)
[ $? -eq 2 ] || fail "horario definir sem --descricao não saiu com 2: $out"
[ "$(sql "$db" -e "SELECT GROUP_CONCAT(codigo) FROM horario")" = "COM" ] || fail "horários gravados a mais"
out=$(sup horario atribuir --funcionario 50 --horario NADA --desde 2026-03-01 2>&1) && fail "horário inexistente atribuído"
out=$(sup horario atribuir --funcionario 51 --horario COM --desde 2026-03-01 2>&1) && fail "funcionário inexistente aceito"
sup horario atribuir --funcionario 50 --horario COM --desde 2026-03-01 >/dev/null || fail "horario atribuir"
out=$(sup banco lancar --funcionario 50 --data 2026-03-04 --horas=-1:15 --motivo "Saldo pago" 2>&1) &&
  fail "lançamento com o banco desativado aceito"
sup banco ativar --funcionario 50 --desde 2026-03-03 >/dev/null || fail "banco ativar"
out=$(sup banco lancar --funcionario 50 --data 2026-03-04 --horas=-1:15 --motivo "Saldo pago") ||
  fail "banco lancar --horas=-1:15: $out"
[ "$(sql "$db" -e "SELECT minutos FROM banco_lancamento")" = "-75" ] || fail "o lançamento não é de -75 minutos"
out=$(sup feriados --ano 2026) && grep -q "10 incluídos, 0 já" <<<"$out" || fail "feriados --ano: $out"
out=$(sup feriados --ano 2026) && grep -q "0 incluídos, 10 já" <<<"$out" || fail "feriados --ano de novo: $out"
sup feriado adicionar 2026-03-05 --descricao "Aniversário da cidade" >/dev/null || fail "feriado adicionar"
sup feriado remover 2026-03-05 >/dev/null || fail "feriado remover"
out=$(sup feriado remover 2026-03-05 2>&1) && fail "remover um feriado que não há deu certo"
ok "horario, banco e feriado: gravados, e recusados com uma frase quando não servem"

expected='data;tipo;previsto;trabalhado;noturno;noturno_reduzido;trabalhado_com_reducao;extra50;extra100;faltante;saldo_banco;ocorrencias
2026-03-02;normal;8:48:00;8:55:00;0:00:00;0:00:00;8:55:00;0:00:00;0:00:00;0:00:00;;intervalo
2026-03-03;normal;8:48:00;1:30:00;1:30:00;1:42:51;1:42:51;0:00:00;0:00:00;7:05:09;-7:05:09;
2026-03-04;normal;8:48:00;0:00:00;0:00:00;0:00:00;0:00:00;0:00:00;0:00:00;8:48:00;-17:08:09;falta'
sup apurar --funcionario 50 --de 2026-03-02 --ate 2026-03-04 >"${TMPDIR:-/tmp}/apurar_$$.csv" || fail "apurar"
cmp <(printf '%s\n' "$expected") "${TMPDIR:-/tmp}/apurar_$$.csv" || fail "apurar escreveu: $(cat "${TMPDIR:-/tmp}/apurar_$$.csv")"
out=$(sup apurar --funcionario 50 --de 2026-03-03 --ate 2026-03-03 --segundos | tail -n 1)
[ "$out" = "2026-03-03;normal;31680;5400;5400;6171;6171;0;0;25509;-25509;" ] ||
  fail "apurar --segundos: $out"
out=$(sup apurar --funcionario 50 --de 2026-04-03 --ate 2026-04-03 --segundos | tail -n 1 | cut -d';' -f2,9)
[ "$out" = "feriado;7200" ] || fail "Sexta-feira Santa: $out"
ok "apurar: tolerância, intervalo, noturno reduzido, falta, banco e feriado, byte a byte"

pdf="${TMPDIR:-/tmp}/espelho_$$.pdf"
out=$(sup espelho --funcionario 50 --de 2026-03-02 --ate 2026-03-04 --saida "$pdf") ||
  fail "espelho: $out"
grep -q "gravado em $pdf: 1 funcionário, 1 página" <<<"$out" || fail "espelho disse: $out"
text=$(pdftotext -layout "$pdf" -)
for expected in "Espelho de Ponto do período de 02/03/2026 a 04/03/2026" "Página 1 de 1" \
  "Trabalhador: Bia" "Totais do período" "Empregador:" "Diário de registros ao emitir: último seq"; do
  grep -qF "$expected" <<<"$text" || fail "o espelho não tem \"$expected\": $text"
done
for wrong in "--de 2026-03-04 --ate 2026-03-02 --saida $pdf" "--de 2026-03-02 --ate 2026-03-04" \
  "--de 2026-13-01 --ate 2026-03-04 --saida $pdf" "--de 2026-03-02 --ate 2026-03-04 --saida $pdf --segundos"; do
  # shellcheck disable=SC2086
  out=$(sup espelho $wrong 2>&1)
  code=$?
  [ "$code" -eq 2 ] && [ "$(wc -l <<<"$out")" -eq 1 ] || fail "espelho $wrong: saída $code, $out"
done
out=$(sup espelho --funcionario 999 --de 2026-03-02 --ate 2026-03-04 --saida "$pdf" 2>&1)
[ $? -eq 1 ] && [ "$(wc -l <<<"$out")" -eq 1 ] || fail "espelho de quem não existe: $out"
rm -f "$pdf"
ok "espelho: PDF com cabeçalho, páginas, totais, assinaturas e diário; linha de comando errada: saída 2"

# The server keeps the rules whatever tool writes.
out=$(as_sup -e "INSERT INTO banco_lancamento (codigofuncionario, data, minutos, motivo)
  VALUES (50, '2026-03-01', 30, 'Folga')" 2>&1) && fail "lançamento com o banco desativado pelo SQL"
out=$(as_sup -e "UPDATE horario SET seg = '12:00-08:00' WHERE codigo = 'COM'" 2>&1) && fail "dia inválido pelo SQL"
out=$(as_sup -e "DELETE FROM horario WHERE codigo = 'COM'" 2>&1) && fail "horário em uso apagado"
mariadb --no-defaults -h 127.0.0.1 -P "$PONTO_TEST_PORT" -u "${db}_estacao" -p"$renewed" "$db" \
  -e "SELECT COUNT(*) FROM horario, feriado, banco_horas, banco_lancamento, horario_funcionario" >/dev/null ||
  fail "a estação não lê os horários"
out=$(mariadb --no-defaults -h 127.0.0.1 -P "$PONTO_TEST_PORT" -u "${db}_estacao" -p"$renewed" "$db" \
  -e "INSERT INTO feriado VALUES ('2026-06-04', 'Corpus Christi')" 2>&1) && fail "a estação gravou um feriado"
journal=$(sql "$db" -e "SELECT CONCAT(evento, ' ', COUNT(*)) FROM ponto_registro WHERE conta LIKE 'sup_admin_$$@%'
  GROUP BY evento ORDER BY evento" | tr '\n' ',')
[ "$journal" = "banco_ativado 1,feriado_excluido 1,feriado_incluido 11,horario_atribuido 1,horario_incluido 1,lancamento_incluido 1," ] ||
  fail "o diário não tem cada mudança uma vez: $journal"
# The legal records: identification refused with the field named, then the files of a period.
out=$(sup empresa --cnpj 11.222.333/0001-82 --razao "Padaria São José" --local "Rua A, 1" \
  --desenvolvedor 11444777000161 2>&1)
code=$?
[ "$code" -eq 1 ] && [ "$(wc -l <<<"$out")" -eq 1 ] && grep -q "CNPJ do empregador" <<<"$out" ||
  fail "CNPJ errado: saída $code: $out"
out=$(sup empresa --cnpj 11222333000181 --razao "Padaria São José" --local "Rua A, 1" \
  --desenvolvedor 11444777000162 2>&1) && fail "CNPJ do desenvolvedor errado aceito: $out"
grep -q "desenvolvedor" <<<"$out" || fail "a recusa não diz o campo: $out"
out=$(sup empresa --cnpj 11222333000181 --razao "Padaria São José" --local "Rua A, 1" \
  --desenvolvedor 11444777000161 --desenvolvedor-nome "Ponto Sistemas") || fail "empresa: $out"
grep -q "INPI" <<<"$out" || fail "empresa sem INPI não avisou: $out"
out=$(sup funcionario 50 --cpf 390.533.447-06 2>&1) && fail "CPF errado aceito"
grep -q "CPF do funcionário" <<<"$out" || fail "a recusa do CPF não diz o campo: $out"
sup funcionario 50 --cpf 390.533.447-05 --admissao 2024-02-01 --cargo Padeira >/dev/null ||
  fail "funcionario --cpf"
out=$(sup supervisor cpf sup_admin_$$ 11144477735 2>&1) && fail "um supervisor gravou o próprio CPF"
out=$(run supervisor cpf sup_admin_$$ 11144477735) || fail "supervisor cpf: $out"
[ "$(sql "$db" -e "SELECT CONCAT(cpf, ' ', admissao) FROM funcionario_identificacao")" = "39053344705 2024-02-01" ] ||
  fail "documentos do funcionário não gravados"
folder=${TMPDIR:-/tmp}/legal_$$
out=$(sup afd --de 2026-03-01 --ate 2026-03-31 --saida "$folder") || fail "afd: $out"
grep -q "INPI" <<<"$out" || fail "afd sem INPI não avisou: $out"
afd="$folder/AFD$(printf "%017d" 0)11222333000181REP_P.txt"
[ -s "$afd" ] || fail "o AFD não está em $afd: $out"
[ "$(head -c 10 "$afd")" = "0000000001" ] && [ "$(tail -c 2 "$afd" | od -An -c | tr -d ' ')" = '\r\n' ] ||
  fail "o AFD não começa pelo cabeçalho ou não termina em CR LF"
out=$(sup aej --de 2026-03-01 --ate 2026-03-31 --saida "$folder") || fail "aej: $out"
[ -s "$folder/AEJ112223330001812026030120260331.txt" ] || fail "o AEJ não foi gravado: $out"
out=$(sup aej --de 2026-03-31 --ate 2026-03-01 --saida "$folder" 2>&1)
[ $? -eq 2 ] || fail "período invertido não saiu com 2: $out"
rm -rf "$folder"
ok "empresa, funcionario e supervisor cpf: dígitos conferidos com o campo dito; afd e aej gravados"
out=$(sup verificar) || fail "verificar depois dos horários: $out"
ok "regras no servidor, a estação só lê, e cada mudança no diário: $journal"
run supervisor remover sup_admin_$$ >/dev/null || fail "remover"
run supervisor listar | grep -q "sup_admin_$$" && fail "o supervisor removido ainda aparece"
ok "supervisor: senha curta, root e nome inválido recusados; adicionar, listar, remover"
