-- The journal: one row for every mark and every change of ponto, funcionario and
-- configuracao, written by triggers whose definer the program's accounts are not, so a change
-- made by any account, program or SQL tool leaves its row. Rows are never changed or deleted;
-- each carries the SHA-256 of its text and of the row before it, so a row changed, removed or
-- reordered breaks the chain (`ponto-admin verificar`).
-- Loaded by `ponto-admin instalar` after schema.sql and routines.sql; safe to load again.
-- Statements end with a line holding ";;".
DELIMITER ;;

CREATE TABLE IF NOT EXISTS ponto_registro (
  -- Every event, from 1, by exactly 1, in the order the events were committed.
  seq               BIGINT NOT NULL,
  -- The establishment's record number (NSR): the events of the legal file's records (original
  -- marks, the employer's and the employees' identification), from 1, gapless.
  nsr               BIGINT NULL,
  evento            VARCHAR(24) NOT NULL,
  -- The server's clock, in the server's zone, when the row was written.
  gravado_em        DATETIME(6) NOT NULL,
  -- The mark's date and time, where the event has a mark (after a change: the new ones).
  data              DATE NULL,
  hora              TIME NULL,
  ponto_id          INT NULL,
  codigofuncionario BIGINT NULL,
  nomefuncionario   VARCHAR(50) NULL,
  -- The values before and after the change, as JSON, never a password or a photo's bytes.
  antes             TEXT NULL,
  depois            TEXT NULL,
  conta             VARCHAR(200) NOT NULL,
  estacao           VARCHAR(100) NOT NULL,
  motivo            VARCHAR(150) NOT NULL,
  hash              CHAR(64) NOT NULL,
  PRIMARY KEY (seq),
  UNIQUE KEY ponto_registro_nsr (nsr),
  KEY ponto_registro_funcionario (codigofuncionario, data),
  KEY ponto_registro_ponto (ponto_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4
;;

-- The last numbers and hash, one row, locked by every event's transaction: concurrent events
-- get distinct, gapless numbers in the order they commit (a row lock, which holds across the
-- nodes of a cluster, where a named lock would not).
CREATE TABLE IF NOT EXISTS ponto_registro_contador (
  id   TINYINT NOT NULL,
  seq  BIGINT NOT NULL,
  nsr  BIGINT NOT NULL,
  hash CHAR(64) NOT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4
;;

INSERT IGNORE INTO ponto_registro_contador (id, seq, nsr, hash) VALUES (1, 0, 0, '')
;;

-- What the legal files (AFD) need of a numbered event, kept when it is journaled: which
-- record it makes ('2' the employer, '5I', '5A', '5E' an employee added, changed, removed, '7'
-- a mark), the employee's CPF then, the CPF of the supervisor whose account made it, the
-- server's UTC offset in minutes then, and a mark's own chained hash (SHA-256 of its record's
-- first 73 characters and the previous mark's hash).
-- Only a journal made before them is altered: a table change is sent to every node of a
-- cluster, which all hold their work on the table for it.
DROP PROCEDURE IF EXISTS ponto_registro_colunas_legais
;;
CREATE PROCEDURE ponto_registro_colunas_legais()
  MODIFIES SQL DATA
BEGIN
  IF NOT EXISTS (SELECT 1 FROM information_schema.COLUMNS
                  WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'ponto_registro'
                    AND COLUMN_NAME = 'hash_afd') THEN
    ALTER TABLE ponto_registro
      ADD COLUMN IF NOT EXISTS afd CHAR(2) NULL,
      ADD COLUMN IF NOT EXISTS cpf CHAR(11) NULL,
      ADD COLUMN IF NOT EXISTS cpf_responsavel CHAR(11) NULL,
      ADD COLUMN IF NOT EXISTS fuso SMALLINT NULL,
      ADD COLUMN IF NOT EXISTS hash_afd CHAR(64) NULL;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM information_schema.COLUMNS
                  WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'ponto_registro_contador'
                    AND COLUMN_NAME = 'hash_afd') THEN
    ALTER TABLE ponto_registro_contador
      ADD COLUMN IF NOT EXISTS hash_afd CHAR(64) NOT NULL DEFAULT '';
  END IF;
END
;;

CALL ponto_registro_colunas_legais()
;;

DROP FUNCTION IF EXISTS ponto_registro_campo
;;
-- One column in the hashed text: "-" for none, else its length in characters, ":" and the
-- text, so no two rows of different columns make the same text.
CREATE FUNCTION ponto_registro_campo(valor LONGTEXT CHARACTER SET utf8mb4)
  RETURNS LONGTEXT CHARACTER SET utf8mb4 DETERMINISTIC NO SQL
  RETURN IF(valor IS NULL, '-', CONCAT(CHAR_LENGTH(valor), ':', valor))
;;

DROP FUNCTION IF EXISTS ponto_registro_fuso_texto
;;
-- A UTC offset in minutes as the legal files write it: -180 gives "-0300".
CREATE FUNCTION ponto_registro_fuso_texto(minutos SMALLINT)
  RETURNS CHAR(5) CHARACTER SET ascii DETERMINISTIC NO SQL
  RETURN CONCAT(IF(minutos < 0, '-', '+'), LPAD(ABS(minutos) DIV 60, 2, '0'),
                LPAD(ABS(minutos) MOD 60, 2, '0'))
;;

DROP FUNCTION IF EXISTS ponto_registro_afd7
;;
-- A mark's record in the AFD up to its hash (73 characters): NSR, "7", the mark's date and
-- time, the CPF, the recording's date and time (seconds as 00, the offset then), "03" (a
-- desktop program), "0" (online).
CREATE FUNCTION ponto_registro_afd7(p_nsr BIGINT, p_data DATE, p_hora TIME,
                                    p_cpf CHAR(11) CHARACTER SET ascii,
                                    p_gravado DATETIME(6), p_fuso SMALLINT)
  RETURNS CHAR(73) CHARACTER SET ascii DETERMINISTIC NO SQL
  RETURN CONCAT(LPAD(p_nsr, 9, '0'), '7',
                DATE_FORMAT(TIMESTAMP(p_data, p_hora), '%Y-%m-%dT%H:%i:00'),
                ponto_registro_fuso_texto(p_fuso), RPAD(IFNULL(p_cpf, ''), 12, ' '),
                DATE_FORMAT(p_gravado, '%Y-%m-%dT%H:%i:00'), ponto_registro_fuso_texto(p_fuso),
                '03', '0')
;;

DROP PROCEDURE IF EXISTS ponto_registrar
;;
-- Appends one event. Called by the triggers only: no account of the program may run it.
CREATE PROCEDURE ponto_registrar(IN p_evento VARCHAR(24), IN p_original TINYINT,
                                 IN p_data DATE, IN p_hora TIME, IN p_id INT,
                                 IN p_codigo DOUBLE,
                                 IN p_nome VARCHAR(255) CHARACTER SET utf8mb4,
                                 IN p_antes TEXT CHARACTER SET utf8mb4,
                                 IN p_depois TEXT CHARACTER SET utf8mb4)
  MODIFIES SQL DATA SQL SECURITY DEFINER
  CALL ponto_registrar_legal(p_evento, IF(p_original, '7', NULL), p_data, p_hora, p_id,
                             p_codigo, p_nome, p_antes, p_depois, NULL)
;;

DROP PROCEDURE IF EXISTS ponto_registrar_legal
;;
-- Appends one event; one that makes a record of the AFD (p_afd) gets the next NSR, with the
-- CPF it is about and the responsible supervisor's CPF, and a mark its chained hash.
CREATE PROCEDURE ponto_registrar_legal(IN p_evento VARCHAR(24), IN p_afd CHAR(2),
                                       IN p_data DATE, IN p_hora TIME, IN p_id INT,
                                       IN p_codigo DOUBLE,
                                       IN p_nome VARCHAR(255) CHARACTER SET utf8mb4,
                                       IN p_antes TEXT CHARACTER SET utf8mb4,
                                       IN p_depois TEXT CHARACTER SET utf8mb4,
                                       IN p_cpf CHAR(11) CHARACTER SET ascii)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE p_original TINYINT DEFAULT p_afd IS NOT NULL;
  DECLARE v_seq, v_nsr BIGINT;
  DECLARE v_hash CHAR(64) CHARACTER SET utf8mb4;
  DECLARE v_hash_afd CHAR(64) CHARACTER SET ascii;
  DECLARE v_fuso SMALLINT;
  DECLARE v_texto_fuso CHAR(5) CHARACTER SET ascii;
  DECLARE v_responsavel CHAR(11) CHARACTER SET ascii;
  DECLARE v_zona VARCHAR(64) DEFAULT @@session.time_zone;
  DECLARE v_agora DATETIME(6);
  DECLARE v_nome VARCHAR(50) CHARACTER SET utf8mb4 DEFAULT LEFT(p_nome, 50);
  DECLARE v_codigo BIGINT DEFAULT ROUND(p_codigo);
  DECLARE v_conta VARCHAR(200) CHARACTER SET utf8mb4 DEFAULT LEFT(USER(), 200);
  DECLARE v_estacao VARCHAR(100) CHARACTER SET utf8mb4
    DEFAULT LEFT(IFNULL(CAST(@ponto_estacao AS CHAR CHARACTER SET utf8mb4), ''), 100);
  DECLARE v_motivo VARCHAR(150) CHARACTER SET utf8mb4
    DEFAULT LEFT(IFNULL(CAST(@ponto_motivo AS CHAR CHARACTER SET utf8mb4), ''), 150);
  DECLARE v_cpf CHAR(11) CHARACTER SET ascii DEFAULT p_cpf;
  SELECT seq, nsr, hash, hash_afd INTO v_seq, v_nsr, v_hash, v_hash_afd
    FROM ponto_registro_contador WHERE id = 1 FOR UPDATE;
  SET v_seq = v_seq + 1;
  IF p_original THEN
    SET v_nsr = v_nsr + 1;
  END IF;
  -- The server's clock in the server's zone: a session may move NOW() with SET timestamp and
  -- its zone with SET time_zone.
  SET time_zone = @@global.time_zone;
  SET v_agora = SYSDATE(6);
  -- The zone's offset at that moment (not the session's clock, which SET timestamp moves), in
  -- whole quarters of an hour as zones have them.
  SET v_fuso = ROUND(TIMESTAMPDIFF(SECOND, CONVERT_TZ(v_agora, @@global.time_zone, '+00:00'),
                                   v_agora) / 900) * 15;
  SET time_zone = v_zona;
  IF p_original THEN
    SET v_responsavel = (SELECT cpf FROM supervisor_identificacao
                          WHERE conta = SUBSTRING_INDEX(USER(), '@', 1));
  END IF;
  IF p_afd = '7' THEN
    -- ponto_registro_afd7() written out: a cluster node that aborts the routine for another
    -- node's write while it looks up a function was seen to answer the function as missing.
    SET v_texto_fuso = CONCAT(IF(v_fuso < 0, '-', '+'), LPAD(ABS(v_fuso) DIV 60, 2, '0'),
                              LPAD(ABS(v_fuso) MOD 60, 2, '0'));
    SET v_hash_afd = SHA2(CONCAT(LPAD(v_nsr, 9, '0'), '7',
                                 DATE_FORMAT(TIMESTAMP(p_data, p_hora), '%Y-%m-%dT%H:%i:00'),
                                 v_texto_fuso, RPAD(IFNULL(v_cpf, ''), 12, ' '),
                                 DATE_FORMAT(v_agora, '%Y-%m-%dT%H:%i:00'), v_texto_fuso, '03',
                                 '0', v_hash_afd), 256);
  END IF;
  SET v_hash = SHA2(CONCAT(
      ponto_registro_campo(v_seq),
      ponto_registro_campo(IF(p_original, v_nsr, NULL)),
      ponto_registro_campo(p_evento),
      ponto_registro_campo(DATE_FORMAT(v_agora, '%Y-%m-%d %H:%i:%s.%f')),
      ponto_registro_campo(DATE_FORMAT(p_data, '%Y-%m-%d')),
      ponto_registro_campo(TIME_FORMAT(p_hora, '%H:%i:%s')),
      ponto_registro_campo(p_id),
      ponto_registro_campo(v_codigo),
      ponto_registro_campo(v_nome),
      ponto_registro_campo(p_antes),
      ponto_registro_campo(p_depois),
      ponto_registro_campo(v_conta),
      ponto_registro_campo(v_estacao),
      ponto_registro_campo(v_motivo),
      v_hash), 256);
  INSERT INTO ponto_registro (seq, nsr, evento, gravado_em, data, hora, ponto_id,
                              codigofuncionario, nomefuncionario, antes, depois, conta, estacao,
                              motivo, hash, afd, cpf, cpf_responsavel, fuso, hash_afd)
    VALUES (v_seq, IF(p_original, v_nsr, NULL), p_evento, v_agora, p_data, p_hora, p_id,
            v_codigo, v_nome, p_antes, p_depois, v_conta, v_estacao, v_motivo, v_hash,
            p_afd, IF(p_original, v_cpf, NULL), v_responsavel, IF(p_original, v_fuso, NULL),
            IF(p_afd = '7', v_hash_afd, NULL));
  UPDATE ponto_registro_contador SET seq = v_seq, nsr = v_nsr, hash = v_hash,
                                     hash_afd = IF(p_afd = '7', v_hash_afd, hash_afd)
    WHERE id = 1;
END
;;

DROP PROCEDURE IF EXISTS ponto_registro_ultimo
;;
-- The journal's last number and hash, for the documents that print them: every account of
-- the program may ask, none reads the journal for it.
CREATE PROCEDURE ponto_registro_ultimo()
  READS SQL DATA SQL SECURITY DEFINER
  SELECT seq, hash FROM ponto_registro_contador WHERE id = 1
;;

DROP TRIGGER IF EXISTS ponto_registro_ponto_inclusao
;;
CREATE TRIGGER ponto_registro_ponto_inclusao AFTER INSERT ON ponto FOR EACH ROW
BEGIN
  -- Only the punch routine marks its insertion as an original mark; the mark is used once.
  DECLARE v_original TINYINT DEFAULT IFNULL(@ponto_origem = 'terminal', 0);
  SET @ponto_origem = NULL;
  -- An original mark carries the CPF its employee has when it is recorded.
  CALL ponto_registrar_legal(IF(v_original, 'marcacao_original', 'marcacao_incluida'),
                             IF(v_original, '7', NULL), NEW.data, NEW.hora, NEW.id,
                             NEW.codigofuncionario, NEW.nomefuncionario, NULL,
                             JSON_OBJECT('codigofuncionario', NEW.codigofuncionario,
                                         'nomefuncionario', NEW.nomefuncionario,
                                         'data', NEW.data, 'hora', NEW.hora, 'c', NEW.c),
                             IF(v_original,
                                (SELECT cpf FROM funcionario_identificacao
                                  WHERE codigofuncionario = NEW.codigofuncionario), NULL));
END
;;

DROP TRIGGER IF EXISTS ponto_registro_ponto_alteracao
;;
CREATE TRIGGER ponto_registro_ponto_alteracao AFTER UPDATE ON ponto FOR EACH ROW
BEGIN
  -- The trigger fires for every row the statement matched, changed or not.
  IF NOT (OLD.codigofuncionario <=> NEW.codigofuncionario
          AND OLD.nomefuncionario <=> NEW.nomefuncionario AND OLD.data <=> NEW.data
          AND OLD.hora <=> NEW.hora AND OLD.c <=> NEW.c AND OLD.senha <=> NEW.senha
          AND OLD.foto <=> NEW.foto AND OLD.id <=> NEW.id) THEN
    CALL ponto_registrar('marcacao_alterada', 0, NEW.data, NEW.hora, NEW.id,
                         NEW.codigofuncionario, NEW.nomefuncionario,
                         JSON_OBJECT('codigofuncionario', OLD.codigofuncionario,
                                     'nomefuncionario', OLD.nomefuncionario, 'data', OLD.data,
                                     'hora', OLD.hora, 'c', OLD.c, 'id', OLD.id),
                         JSON_OBJECT('codigofuncionario', NEW.codigofuncionario,
                                     'nomefuncionario', NEW.nomefuncionario, 'data', NEW.data,
                                     'hora', NEW.hora, 'c', NEW.c, 'id', NEW.id,
                                     'senha_alterada', NOT (OLD.senha <=> NEW.senha),
                                     'foto_alterada', NOT (OLD.foto <=> NEW.foto)));
  END IF;
END
;;

DROP TRIGGER IF EXISTS ponto_registro_ponto_exclusao
;;
CREATE TRIGGER ponto_registro_ponto_exclusao AFTER DELETE ON ponto FOR EACH ROW
  CALL ponto_registrar('marcacao_excluida', 0, OLD.data, OLD.hora, OLD.id,
                       OLD.codigofuncionario, OLD.nomefuncionario,
                       JSON_OBJECT('codigofuncionario', OLD.codigofuncionario,
                                   'nomefuncionario', OLD.nomefuncionario, 'data', OLD.data,
                                   'hora', OLD.hora, 'c', OLD.c),
                       NULL)
;;

DROP TRIGGER IF EXISTS ponto_registro_funcionario_inclusao
;;
CREATE TRIGGER ponto_registro_funcionario_inclusao AFTER INSERT ON funcionario FOR EACH ROW
  CALL ponto_registrar('funcionario_incluido', 0, NULL, NULL, NULL, NEW.CodigoFuncionario,
                       NEW.NomeFuncionario, NULL,
                       JSON_OBJECT('NomeFuncionario', NEW.NomeFuncionario, 'Ativo', NEW.Ativo,
                                   'com_senha', IFNULL(NEW.senha, '') <> '',
                                   'foto_sha256', SHA2(NEW.Foto, 256)))
;;

DROP TRIGGER IF EXISTS ponto_registro_funcionario_alteracao
;;
CREATE TRIGGER ponto_registro_funcionario_alteracao AFTER UPDATE ON funcionario FOR EACH ROW
BEGIN
  -- An employee with a CPF makes a record of the AFD when deactivated (E), reactivated (I) or
  -- renamed while active (A).
  DECLARE v_cpf CHAR(11) CHARACTER SET ascii DEFAULT
    (SELECT cpf FROM funcionario_identificacao WHERE codigofuncionario = NEW.CodigoFuncionario);
  DECLARE v_afd CHAR(2) DEFAULT
    IF(v_cpf IS NULL, NULL,
       IF((OLD.Ativo <=> 'S') AND NOT (NEW.Ativo <=> 'S'), '5E',
          IF(NOT (OLD.Ativo <=> 'S') AND (NEW.Ativo <=> 'S'), '5I',
             IF((NEW.Ativo <=> 'S') AND NOT (OLD.NomeFuncionario <=> NEW.NomeFuncionario),
                '5A', NULL))));
  IF NOT (OLD.CodigoFuncionario <=> NEW.CodigoFuncionario
          AND OLD.NomeFuncionario <=> NEW.NomeFuncionario AND OLD.senha <=> NEW.senha
          AND OLD.Ativo <=> NEW.Ativo AND OLD.Foto <=> NEW.Foto) THEN
    CALL ponto_registrar_legal('funcionario_alterado', v_afd, NULL, NULL, NULL,
                         NEW.CodigoFuncionario, NEW.NomeFuncionario,
                         JSON_OBJECT('CodigoFuncionario', OLD.CodigoFuncionario,
                                     'NomeFuncionario', OLD.NomeFuncionario, 'Ativo', OLD.Ativo,
                                     'com_senha', IFNULL(OLD.senha, '') <> '',
                                     'foto_sha256', SHA2(OLD.Foto, 256)),
                         JSON_OBJECT('CodigoFuncionario', NEW.CodigoFuncionario,
                                     'NomeFuncionario', NEW.NomeFuncionario, 'Ativo', NEW.Ativo,
                                     'com_senha', IFNULL(NEW.senha, '') <> '',
                                     'senha_alterada', NOT (OLD.senha <=> NEW.senha),
                                     'foto_sha256', SHA2(NEW.Foto, 256)),
                         IF(v_afd IS NULL, NULL, v_cpf));
  END IF;
END
;;

DROP TRIGGER IF EXISTS ponto_registro_funcionario_exclusao
;;
CREATE TRIGGER ponto_registro_funcionario_exclusao AFTER DELETE ON funcionario FOR EACH ROW
BEGIN
  -- Removing an active employee with a CPF is a record E of the AFD; the CPF goes with the
  -- employee, free for another registration.
  DECLARE v_cpf CHAR(11) CHARACTER SET ascii DEFAULT
    (SELECT cpf FROM funcionario_identificacao WHERE codigofuncionario = OLD.CodigoFuncionario);
  DECLARE v_afd CHAR(2) DEFAULT IF(v_cpf IS NOT NULL AND (OLD.Ativo <=> 'S'), '5E', NULL);
  CALL ponto_registrar_legal('funcionario_excluido', v_afd, NULL, NULL, NULL,
                             OLD.CodigoFuncionario, OLD.NomeFuncionario,
                             JSON_OBJECT('NomeFuncionario', OLD.NomeFuncionario,
                                         'Ativo', OLD.Ativo,
                                         'com_senha', IFNULL(OLD.senha, '') <> '',
                                         'foto_sha256', SHA2(OLD.Foto, 256),
                                         'cpf', v_cpf),
                             NULL, IF(v_afd IS NULL, NULL, v_cpf));
  DELETE FROM funcionario_identificacao WHERE codigofuncionario = OLD.CodigoFuncionario;
END
;;

DROP TRIGGER IF EXISTS ponto_registro_configuracao_inclusao
;;
CREATE TRIGGER ponto_registro_configuracao_inclusao AFTER INSERT ON configuracao FOR EACH ROW
  CALL ponto_registrar('empresa_alterada', 0, NULL, NULL, NULL, NULL, NULL, NULL,
                       JSON_OBJECT('Nome', NEW.Nome, 'Cnpj', NEW.Cnpj, 'Cpf', NEW.Cpf,
                                   'Endereco', NEW.Endereco, 'Cidade', NEW.Cidade,
                                   'Estado', NEW.Estado))
;;

DROP TRIGGER IF EXISTS ponto_registro_configuracao_alteracao
;;
CREATE TRIGGER ponto_registro_configuracao_alteracao AFTER UPDATE ON configuracao FOR EACH ROW
BEGIN
  IF NOT (OLD.Nome <=> NEW.Nome AND OLD.Endereco <=> NEW.Endereco AND OLD.Bairro <=> NEW.Bairro
          AND OLD.Cidade <=> NEW.Cidade AND OLD.Estado <=> NEW.Estado AND OLD.Cep <=> NEW.Cep
          AND OLD.Tel1 <=> NEW.Tel1 AND OLD.Tel2 <=> NEW.Tel2 AND OLD.Fax <=> NEW.Fax
          AND OLD.Email <=> NEW.Email AND OLD.Setor <=> NEW.Setor AND OLD.Cpf <=> NEW.Cpf
          AND OLD.Cnpj <=> NEW.Cnpj AND OLD.Insc <=> NEW.Insc
          AND OLD.NomeResponsavel <=> NEW.NomeResponsavel AND OLD.Email02 <=> NEW.Email02
          AND OLD.Controle <=> NEW.Controle) THEN
    CALL ponto_registrar('empresa_alterada', 0, NULL, NULL, NULL, NULL, NULL,
                         JSON_OBJECT('Nome', OLD.Nome, 'Cnpj', OLD.Cnpj, 'Cpf', OLD.Cpf,
                                     'Endereco', OLD.Endereco, 'Cidade', OLD.Cidade,
                                     'Estado', OLD.Estado),
                         JSON_OBJECT('Nome', NEW.Nome, 'Cnpj', NEW.Cnpj, 'Cpf', NEW.Cpf,
                                     'Endereco', NEW.Endereco, 'Cidade', NEW.Cidade,
                                     'Estado', NEW.Estado));
  END IF;
END
;;

DROP TRIGGER IF EXISTS ponto_registro_configuracao_exclusao
;;
CREATE TRIGGER ponto_registro_configuracao_exclusao AFTER DELETE ON configuracao FOR EACH ROW
  CALL ponto_registrar('empresa_alterada', 0, NULL, NULL, NULL, NULL, NULL,
                       JSON_OBJECT('Nome', OLD.Nome, 'Cnpj', OLD.Cnpj, 'Cpf', OLD.Cpf,
                                   'Endereco', OLD.Endereco, 'Cidade', OLD.Cidade,
                                   'Estado', OLD.Estado),
                       NULL)
;;

DELIMITER ;
