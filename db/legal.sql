-- The rules of the identification data of the legal files (tables in schema.sql) and their
-- journal triggers; the marks journaled before the legal files existed get their CPF and
-- chained hash once. Loaded by `ponto-admin instalar` after horarios.sql; safe to load again.
-- Statements end with a line holding ";;".
DELIMITER ;;

-- Installations made before the developer's name was kept.
ALTER TABLE empresa ADD COLUMN IF NOT EXISTS desenvolvedor_nome VARCHAR(150) NULL
  AFTER desenvolvedor
;;

DROP FUNCTION IF EXISTS cpf_valido
;;
-- Eleven digits with the CPF's two check digits; one repeated digit is never issued.
CREATE FUNCTION cpf_valido(t VARCHAR(20) CHARACTER SET utf8mb4)
  RETURNS TINYINT DETERMINISTIC NO SQL
BEGIN
  DECLARE i, soma, dv INT;
  IF t IS NULL OR t NOT REGEXP '^[0-9]{11}$' OR t REGEXP '^(.)\\1{10}$' THEN
    RETURN 0;
  END IF;
  SET soma = 0, i = 1;
  WHILE i <= 9 DO
    SET soma = soma + CAST(SUBSTRING(t, i, 1) AS UNSIGNED) * (11 - i), i = i + 1;
  END WHILE;
  SET dv = 11 - soma MOD 11;
  IF dv >= 10 THEN SET dv = 0; END IF;
  IF dv <> CAST(SUBSTRING(t, 10, 1) AS UNSIGNED) THEN RETURN 0; END IF;
  SET soma = 0, i = 1;
  WHILE i <= 10 DO
    SET soma = soma + CAST(SUBSTRING(t, i, 1) AS UNSIGNED) * (12 - i), i = i + 1;
  END WHILE;
  SET dv = 11 - soma MOD 11;
  IF dv >= 10 THEN SET dv = 0; END IF;
  RETURN dv = CAST(SUBSTRING(t, 11, 1) AS UNSIGNED);
END
;;

DROP FUNCTION IF EXISTS cnpj_valido
;;
-- Fourteen digits with the CNPJ's two check digits (weights 5..2, 9..2 and 6..2, 9..2).
CREATE FUNCTION cnpj_valido(t VARCHAR(20) CHARACTER SET utf8mb4)
  RETURNS TINYINT DETERMINISTIC NO SQL
BEGIN
  DECLARE i, soma, dv, peso INT;
  DECLARE n INT DEFAULT 12;
  IF t IS NULL OR t NOT REGEXP '^[0-9]{14}$' OR t REGEXP '^(.)\\1{13}$' THEN
    RETURN 0;
  END IF;
  WHILE n <= 13 DO
    SET soma = 0, i = 1;
    WHILE i <= n DO
      SET peso = MOD(n - i, 8) + 2;
      SET soma = soma + CAST(SUBSTRING(t, i, 1) AS UNSIGNED) * peso, i = i + 1;
    END WHILE;
    SET dv = 11 - soma MOD 11;
    IF dv >= 10 THEN SET dv = 0; END IF;
    IF dv <> CAST(SUBSTRING(t, n + 1, 1) AS UNSIGNED) THEN RETURN 0; END IF;
    SET n = n + 1;
  END WHILE;
  RETURN 1;
END
;;

DROP PROCEDURE IF EXISTS empresa_conferir
;;
CREATE PROCEDURE empresa_conferir(IN p_tipo TINYINT, IN p_documento VARCHAR(14),
                                  IN p_cno VARCHAR(12), IN p_caepf VARCHAR(14),
                                  IN p_razao VARCHAR(150) CHARACTER SET utf8mb4,
                                  IN p_local VARCHAR(100) CHARACTER SET utf8mb4,
                                  IN p_inpi VARCHAR(17),
                                  IN p_dev_tipo TINYINT, IN p_dev VARCHAR(14))
  NO SQL
BEGIN
  IF NOT IF(p_tipo = 1, cnpj_valido(p_documento), cpf_valido(p_documento)) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT =
      'O CNPJ ou CPF do empregador não confere com os dígitos verificadores.';
  END IF;
  IF p_cno IS NOT NULL AND p_cno NOT REGEXP '^[0-9]{12}$' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'O CNO tem 12 algarismos.';
  END IF;
  IF p_caepf IS NOT NULL AND p_caepf NOT REGEXP '^[0-9]{14}$' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'O CAEPF tem 14 algarismos.';
  END IF;
  IF TRIM(p_razao) = '' OR TRIM(p_local) = '' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT =
      'Informe a razão social e o local de trabalho do empregador.';
  END IF;
  IF p_inpi IS NOT NULL AND p_inpi NOT REGEXP '^[0-9A-Za-z]{1,17}$' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT =
      'O número de registro no INPI tem até 17 letras e algarismos.';
  END IF;
  IF NOT IF(p_dev_tipo = 1, cnpj_valido(p_dev), cpf_valido(p_dev)) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT =
      'O CNPJ ou CPF do desenvolvedor não confere com os dígitos verificadores.';
  END IF;
END
;;

DROP TRIGGER IF EXISTS empresa_inclusao_conferida
;;
CREATE TRIGGER empresa_inclusao_conferida BEFORE INSERT ON empresa FOR EACH ROW
  CALL empresa_conferir(NEW.tipo, NEW.documento, NEW.cno, NEW.caepf, NEW.razao_social,
                        NEW.local_trabalho, NEW.inpi, NEW.desenvolvedor_tipo, NEW.desenvolvedor)
;;

DROP TRIGGER IF EXISTS empresa_alteracao_conferida
;;
CREATE TRIGGER empresa_alteracao_conferida BEFORE UPDATE ON empresa FOR EACH ROW
  CALL empresa_conferir(NEW.tipo, NEW.documento, NEW.cno, NEW.caepf, NEW.razao_social,
                        NEW.local_trabalho, NEW.inpi, NEW.desenvolvedor_tipo, NEW.desenvolvedor)
;;

DROP PROCEDURE IF EXISTS cpf_conferir
;;
-- A CPF of the legal files (NULL for none where the column takes it) with its check digits.
CREATE PROCEDURE cpf_conferir(IN p_cpf VARCHAR(20) CHARACTER SET utf8mb4,
                              IN p_mensagem VARCHAR(128) CHARACTER SET utf8mb4)
  NO SQL
BEGIN
  IF p_cpf IS NOT NULL AND NOT cpf_valido(p_cpf) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = p_mensagem;
  END IF;
END
;;

DROP TRIGGER IF EXISTS funcionario_identificacao_inclusao_conferida
;;
CREATE TRIGGER funcionario_identificacao_inclusao_conferida BEFORE INSERT
  ON funcionario_identificacao FOR EACH ROW
  CALL cpf_conferir(NEW.cpf, 'O CPF do funcionário não confere com os dígitos verificadores.')
;;

DROP TRIGGER IF EXISTS funcionario_identificacao_alteracao_conferida
;;
CREATE TRIGGER funcionario_identificacao_alteracao_conferida BEFORE UPDATE
  ON funcionario_identificacao FOR EACH ROW
  CALL cpf_conferir(NEW.cpf, 'O CPF do funcionário não confere com os dígitos verificadores.')
;;

DROP TRIGGER IF EXISTS supervisor_identificacao_inclusao_conferida
;;
CREATE TRIGGER supervisor_identificacao_inclusao_conferida BEFORE INSERT
  ON supervisor_identificacao FOR EACH ROW
  CALL cpf_conferir(IFNULL(NEW.cpf, ''),
                    'O CPF do supervisor não confere com os dígitos verificadores.')
;;

DROP TRIGGER IF EXISTS supervisor_identificacao_alteracao_conferida
;;
CREATE TRIGGER supervisor_identificacao_alteracao_conferida BEFORE UPDATE
  ON supervisor_identificacao FOR EACH ROW
  CALL cpf_conferir(IFNULL(NEW.cpf, ''),
                    'O CPF do supervisor não confere com os dígitos verificadores.')
;;

-- The journal. The employer's row makes a record 2 of the AFD when a field of that record
-- changes (the INPI number and the developer are journaled without one).

DROP TRIGGER IF EXISTS ponto_registro_empresa_inclusao
;;
CREATE TRIGGER ponto_registro_empresa_inclusao AFTER INSERT ON empresa FOR EACH ROW
  CALL ponto_registrar_legal('identificacao_empresa', '2', NULL, NULL, NULL, NULL, NULL, NULL,
                             JSON_OBJECT('tipo', NEW.tipo, 'documento', NEW.documento,
                                         'cno', NEW.cno, 'caepf', NEW.caepf,
                                         'razao_social', NEW.razao_social,
                                         'local_trabalho', NEW.local_trabalho,
                                         'inpi', NEW.inpi,
                                         'desenvolvedor_tipo', NEW.desenvolvedor_tipo,
                                         'desenvolvedor', NEW.desenvolvedor,
                                         'desenvolvedor_nome', NEW.desenvolvedor_nome),
                             NULL)
;;

DROP TRIGGER IF EXISTS ponto_registro_empresa_alteracao
;;
CREATE TRIGGER ponto_registro_empresa_alteracao AFTER UPDATE ON empresa FOR EACH ROW
BEGIN
  DECLARE v_registro TINYINT DEFAULT NOT (OLD.tipo <=> NEW.tipo
    AND OLD.documento <=> NEW.documento AND OLD.cno <=> NEW.cno AND OLD.caepf <=> NEW.caepf
    AND OLD.razao_social <=> NEW.razao_social AND OLD.local_trabalho <=> NEW.local_trabalho);
  IF v_registro OR NOT (OLD.inpi <=> NEW.inpi
                        AND OLD.desenvolvedor_tipo <=> NEW.desenvolvedor_tipo
                        AND OLD.desenvolvedor <=> NEW.desenvolvedor
                        AND OLD.desenvolvedor_nome <=> NEW.desenvolvedor_nome) THEN
    CALL ponto_registrar_legal('identificacao_empresa', IF(v_registro, '2', NULL), NULL, NULL,
                               NULL, NULL, NULL,
                               JSON_OBJECT('tipo', OLD.tipo, 'documento', OLD.documento,
                                           'cno', OLD.cno, 'caepf', OLD.caepf,
                                           'razao_social', OLD.razao_social,
                                           'local_trabalho', OLD.local_trabalho,
                                           'inpi', OLD.inpi,
                                           'desenvolvedor_tipo', OLD.desenvolvedor_tipo,
                                           'desenvolvedor', OLD.desenvolvedor,
                                           'desenvolvedor_nome', OLD.desenvolvedor_nome),
                               JSON_OBJECT('tipo', NEW.tipo, 'documento', NEW.documento,
                                           'cno', NEW.cno, 'caepf', NEW.caepf,
                                           'razao_social', NEW.razao_social,
                                           'local_trabalho', NEW.local_trabalho,
                                           'inpi', NEW.inpi,
                                           'desenvolvedor_tipo', NEW.desenvolvedor_tipo,
                                           'desenvolvedor', NEW.desenvolvedor,
                                           'desenvolvedor_nome', NEW.desenvolvedor_nome),
                               NULL);
  END IF;
END
;;

DROP TRIGGER IF EXISTS ponto_registro_empresa_exclusao
;;
CREATE TRIGGER ponto_registro_empresa_exclusao AFTER DELETE ON empresa FOR EACH ROW
  CALL ponto_registrar_legal('identificacao_empresa', NULL, NULL, NULL, NULL, NULL, NULL,
                             JSON_OBJECT('tipo', OLD.tipo, 'documento', OLD.documento,
                                         'razao_social', OLD.razao_social), NULL, NULL)
;;

-- An active employee's CPF: given for the first time I, changed A, taken away E. An inactive
-- employee makes no record (deactivating made its E, reactivating makes its I).

DROP TRIGGER IF EXISTS ponto_registro_funcionario_identificacao_inclusao
;;
CREATE TRIGGER ponto_registro_funcionario_identificacao_inclusao AFTER INSERT
  ON funcionario_identificacao FOR EACH ROW
BEGIN
  DECLARE v_nome VARCHAR(50) CHARACTER SET utf8mb4;
  DECLARE v_ativo TINYINT;
  SELECT NomeFuncionario, Ativo <=> 'S' INTO v_nome, v_ativo FROM funcionario
    WHERE CodigoFuncionario = NEW.codigofuncionario;
  CALL ponto_registrar_legal('funcionario_documentos',
                             IF(NEW.cpf IS NOT NULL AND v_ativo, '5I', NULL), NULL, NULL, NULL,
                             NEW.codigofuncionario, v_nome, NULL,
                             JSON_OBJECT('cpf', NEW.cpf, 'admissao', NEW.admissao,
                                         'cargo', NEW.cargo),
                             NEW.cpf);
END
;;

DROP TRIGGER IF EXISTS ponto_registro_funcionario_identificacao_alteracao
;;
CREATE TRIGGER ponto_registro_funcionario_identificacao_alteracao AFTER UPDATE
  ON funcionario_identificacao FOR EACH ROW
BEGIN
  DECLARE v_nome VARCHAR(50) CHARACTER SET utf8mb4;
  DECLARE v_ativo TINYINT;
  DECLARE v_afd CHAR(2);
  SELECT NomeFuncionario, Ativo <=> 'S' INTO v_nome, v_ativo FROM funcionario
    WHERE CodigoFuncionario = NEW.codigofuncionario;
  SET v_afd = IF(NOT v_ativo OR OLD.cpf <=> NEW.cpf, NULL,
                 IF(OLD.cpf IS NULL, '5I', IF(NEW.cpf IS NULL, '5E', '5A')));
  IF NOT (OLD.codigofuncionario <=> NEW.codigofuncionario AND OLD.cpf <=> NEW.cpf
          AND OLD.admissao <=> NEW.admissao AND OLD.cargo <=> NEW.cargo) THEN
    CALL ponto_registrar_legal('funcionario_documentos', v_afd, NULL, NULL, NULL,
                               NEW.codigofuncionario, v_nome,
                               JSON_OBJECT('cpf', OLD.cpf, 'admissao', OLD.admissao,
                                           'cargo', OLD.cargo),
                               JSON_OBJECT('cpf', NEW.cpf, 'admissao', NEW.admissao,
                                           'cargo', NEW.cargo),
                               IFNULL(NEW.cpf, OLD.cpf));
  END IF;
END
;;

DROP TRIGGER IF EXISTS ponto_registro_funcionario_identificacao_exclusao
;;
CREATE TRIGGER ponto_registro_funcionario_identificacao_exclusao AFTER DELETE
  ON funcionario_identificacao FOR EACH ROW
BEGIN
  -- With the employee gone this is the removal's own clean-up: its E is journaled already.
  DECLARE v_nome VARCHAR(50) CHARACTER SET utf8mb4;
  DECLARE v_ativo TINYINT DEFAULT 0;
  DECLARE v_existe TINYINT DEFAULT 0;
  SELECT NomeFuncionario, Ativo <=> 'S', 1 INTO v_nome, v_ativo, v_existe FROM funcionario
    WHERE CodigoFuncionario = OLD.codigofuncionario;
  IF v_existe THEN
    CALL ponto_registrar_legal('funcionario_documentos',
                               IF(OLD.cpf IS NOT NULL AND v_ativo, '5E', NULL), NULL, NULL,
                               NULL, OLD.codigofuncionario, v_nome,
                               JSON_OBJECT('cpf', OLD.cpf, 'admissao', OLD.admissao,
                                           'cargo', OLD.cargo),
                               NULL, OLD.cpf);
  END IF;
END
;;

DROP TRIGGER IF EXISTS ponto_registro_supervisor_identificacao_inclusao
;;
CREATE TRIGGER ponto_registro_supervisor_identificacao_inclusao AFTER INSERT
  ON supervisor_identificacao FOR EACH ROW
  CALL ponto_registrar('supervisor_cpf', 0, NULL, NULL, NULL, NULL, NULL, NULL,
                       JSON_OBJECT('conta', NEW.conta, 'cpf', NEW.cpf))
;;

DROP TRIGGER IF EXISTS ponto_registro_supervisor_identificacao_alteracao
;;
CREATE TRIGGER ponto_registro_supervisor_identificacao_alteracao AFTER UPDATE
  ON supervisor_identificacao FOR EACH ROW
  CALL ponto_registrar('supervisor_cpf', 0, NULL, NULL, NULL, NULL, NULL,
                       JSON_OBJECT('conta', OLD.conta, 'cpf', OLD.cpf),
                       JSON_OBJECT('conta', NEW.conta, 'cpf', NEW.cpf))
;;

DROP TRIGGER IF EXISTS ponto_registro_supervisor_identificacao_exclusao
;;
CREATE TRIGGER ponto_registro_supervisor_identificacao_exclusao AFTER DELETE
  ON supervisor_identificacao FOR EACH ROW
  CALL ponto_registrar('supervisor_cpf', 0, NULL, NULL, NULL, NULL, NULL,
                       JSON_OBJECT('conta', OLD.conta, 'cpf', OLD.cpf), NULL)
;;

DROP PROCEDURE IF EXISTS ponto_registro_afd_preencher
;;
-- The original marks journaled before the legal files existed: once, in NSR order, each
-- takes the CPF its employee has now and the chained hash of its record 7; the marks after
-- the first such one are chained again after it (only those journaled while the installation
-- ran). Under the counter's lock, as a mark's own recording.
CREATE PROCEDURE ponto_registro_afd_preencher()
  MODIFIES SQL DATA
BEGIN
  DECLARE v_inicio BIGINT;
  DECLARE v_anterior CHAR(64) CHARACTER SET ascii;
  DECLARE v_seq, v_nsr BIGINT;
  DECLARE v_data DATE;
  DECLARE v_hora TIME;
  DECLARE v_cpf CHAR(11) CHARACTER SET ascii;
  DECLARE v_gravado DATETIME(6);
  DECLARE v_fuso SMALLINT;
  DECLARE v_fim TINYINT DEFAULT 0;
  DECLARE marcas CURSOR FOR
    SELECT seq, nsr, data, hora, cpf, gravado_em, fuso FROM ponto_registro
     WHERE evento = 'marcacao_original' AND nsr >= v_inicio ORDER BY nsr;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_fim = 1;
  START TRANSACTION;
  SELECT hash_afd INTO v_anterior FROM ponto_registro_contador WHERE id = 1 FOR UPDATE;
  SET v_inicio = (SELECT MIN(nsr) FROM ponto_registro
                   WHERE evento = 'marcacao_original' AND hash_afd IS NULL);
  IF v_inicio IS NOT NULL THEN
    UPDATE ponto_registro r
      LEFT JOIN funcionario_identificacao f ON f.codigofuncionario = r.codigofuncionario
       SET r.afd = '7', r.cpf = f.cpf,
           -- The server's zone's offset when the mark was recorded.
           r.fuso = ROUND(TIMESTAMPDIFF(SECOND, CONVERT_TZ(r.gravado_em, @@global.time_zone,
                                                            '+00:00'), r.gravado_em) / 900) * 15
     WHERE r.evento = 'marcacao_original' AND r.hash_afd IS NULL;
    SET v_anterior = IFNULL((SELECT hash_afd FROM ponto_registro
                              WHERE evento = 'marcacao_original' AND nsr < v_inicio
                              ORDER BY nsr DESC LIMIT 1), '');
    OPEN marcas;
    ler: LOOP
      FETCH marcas INTO v_seq, v_nsr, v_data, v_hora, v_cpf, v_gravado, v_fuso;
      IF v_fim THEN
        LEAVE ler;
      END IF;
      SET v_anterior = SHA2(CONCAT(ponto_registro_afd7(v_nsr, v_data, v_hora, v_cpf, v_gravado,
                                                       v_fuso), v_anterior), 256);
      UPDATE ponto_registro SET hash_afd = v_anterior WHERE seq = v_seq;
    END LOOP;
    CLOSE marcas;
    UPDATE ponto_registro_contador SET hash_afd = v_anterior WHERE id = 1;
  END IF;
  COMMIT;
END
;;

DELIMITER ;
