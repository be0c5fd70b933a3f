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
run supervisor remover sup_admin_$$ >/dev/null || fail "remover"
run supervisor listar | grep -q "sup_admin_$$" && fail "o supervisor removido ainda aparece"
ok "supervisor: senha curta, root e nome inválido recusados; adicionar, listar, remover"
