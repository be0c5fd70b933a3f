-- Schedules, the employees' schedule histories, the hour bank and the holidays, beside the
-- time clock's own tables, with the rules the server can keep and their journal triggers.
-- Loaded by `ponto-admin instalar` after journal.sql; safe to load again.
-- Statements end with a line holding ";;".
DELIMITER ;;

-- A weekday is a rest day (NULL) or one or two pairs "HH:MM-HH:MM[,HH:MM-HH:MM]", as
-- `ponto-admin horario definir` takes them.
CREATE TABLE IF NOT EXISTS horario (
  codigo    VARCHAR(30) NOT NULL,
  descricao VARCHAR(100) NOT NULL DEFAULT '',
  seg       VARCHAR(23) NULL,
  ter       VARCHAR(23) NULL,
  qua       VARCHAR(23) NULL,
  qui       VARCHAR(23) NULL,
  sex       VARCHAR(23) NULL,
  sab       VARCHAR(23) NULL,
  dom       VARCHAR(23) NULL,
  PRIMARY KEY (codigo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4
;;

-- From `desde` on, until a later row of the employee, the schedule in force.
CREATE TABLE IF NOT EXISTS horario_funcionario (
  codigofuncionario INT NOT NULL,
  desde             DATE NOT NULL,
  horario           VARCHAR(30) NOT NULL,
  PRIMARY KEY (codigofuncionario, desde),
  KEY horario_funcionario_horario (horario),
  -- A schedule somebody works to is not removed or renamed under them.
  CONSTRAINT horario_funcionario_horario FOREIGN KEY (horario) REFERENCES horario (codigo)
    ON DELETE RESTRICT ON UPDATE RESTRICT
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4
;;

-- From `desde` on, until a later row of the employee, the bank is on (1) or off (0). One row
-- a date: a second switch of that date replaces the first.
CREATE TABLE IF NOT EXISTS banco_horas (
  codigofuncionario INT NOT NULL,
  desde             DATE NOT NULL,
  ativo             TINYINT NOT NULL,
  PRIMARY KEY (codigofuncionario, desde),
  CONSTRAINT banco_horas_ativo CHECK (ativo IN (0, 1))
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4
;;

CREATE TABLE IF NOT EXISTS banco_lancamento (
  id                INT NOT NULL AUTO_INCREMENT,
  codigofuncionario INT NOT NULL,
  data              DATE NOT NULL,
  minutos           INT NOT NULL,
  motivo            VARCHAR(150) NOT NULL,
  PRIMARY KEY (id),
  KEY banco_lancamento_funcionario (codigofuncionario, data),
  CONSTRAINT banco_lancamento_minutos CHECK (minutos <> 0),
  CONSTRAINT banco_lancamento_motivo CHECK (TRIM(motivo) <> '')
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4
;;

-- Two holidays may fall on one date (Good Friday on Tiradentes' day in 2000).
CREATE TABLE IF NOT EXISTS feriado (
  data      DATE NOT NULL,
  descricao VARCHAR(100) NOT NULL,
  PRIMARY KEY (data, descricao),
  CONSTRAINT feriado_descricao CHECK (TRIM(descricao) <> '')
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4
;;

DROP FUNCTION IF EXISTS horario_dia_valido
;;
-- Whether a weekday's text is a rest day or one or two pairs of 00:00..23:59, each exit after
-- its entry on the same date and the second pair after the first.
CREATE FUNCTION horario_dia_valido(dia VARCHAR(23) CHARACTER SET utf8mb4)
  RETURNS TINYINT DETERMINISTIC NO SQL
  RETURN dia IS NULL
    OR (dia REGEXP '^([01][0-9]|2[0-3]):[0-5][0-9]-([01][0-9]|2[0-3]):[0-5][0-9](,([01][0-9]|2[0-3]):[0-5][0-9]-([01][0-9]|2[0-3]):[0-5][0-9])?$'
        AND SUBSTRING(dia, 1, 5) < SUBSTRING(dia, 7, 5)
        AND (CHAR_LENGTH(dia) = 11
             OR (SUBSTRING(dia, 7, 5) < SUBSTRING(dia, 13, 5)
                 AND SUBSTRING(dia, 13, 5) < SUBSTRING(dia, 19, 5))))
;;

DROP PROCEDURE IF EXISTS horario_conferir
;;
CREATE PROCEDURE horario_conferir(IN p_codigo VARCHAR(30) CHARACTER SET utf8mb4,
                                  IN p_seg VARCHAR(23) CHARACTER SET utf8mb4,
                                  IN p_ter VARCHAR(23) CHARACTER SET utf8mb4,
                                  IN p_qua VARCHAR(23) CHARACTER SET utf8mb4,
                                  IN p_qui VARCHAR(23) CHARACTER SET utf8mb4,
                                  IN p_sex VARCHAR(23) CHARACTER SET utf8mb4,
                                  IN p_sab VARCHAR(23) CHARACTER SET utf8mb4,
                                  IN p_dom VARCHAR(23) CHARACTER SET utf8mb4)
  NO SQL
BEGIN
  IF TRIM(p_codigo) = '' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Informe o código do horário.';
  END IF;
  IF NOT (horario_dia_valido(p_seg) AND horario_dia_valido(p_ter) AND horario_dia_valido(p_qua)
          AND horario_dia_valido(p_qui) AND horario_dia_valido(p_sex)
          AND horario_dia_valido(p_sab) AND horario_dia_valido(p_dom)) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT =
      'Horário com um dia inválido: cada dia é vazio ou um ou dois pares HH:MM-HH:MM em ordem, dentro do mesmo dia.';
  END IF;
END
;;

DROP TRIGGER IF EXISTS horario_inclusao_conferida
;;
CREATE TRIGGER horario_inclusao_conferida BEFORE INSERT ON horario FOR EACH ROW
  CALL horario_conferir(NEW.codigo, NEW.seg, NEW.ter, NEW.qua, NEW.qui, NEW.sex, NEW.sab,
                        NEW.dom)
;;

DROP TRIGGER IF EXISTS horario_alteracao_conferida
;;
CREATE TRIGGER horario_alteracao_conferida BEFORE UPDATE ON horario FOR EACH ROW
  CALL horario_conferir(NEW.codigo, NEW.seg, NEW.ter, NEW.qua, NEW.qui, NEW.sex, NEW.sab,
                        NEW.dom)
;;

DROP PROCEDURE IF EXISTS banco_lancamento_conferir
;;
-- A movement counts only while the bank is on: refused on a date it is off.
CREATE PROCEDURE banco_lancamento_conferir(IN p_codigo INT, IN p_data DATE)
  READS SQL DATA
BEGIN
  IF NOT IFNULL((SELECT ativo FROM banco_horas
                  WHERE codigofuncionario = p_codigo AND desde <= p_data
                  ORDER BY desde DESC LIMIT 1), 0) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT =
      'O banco de horas do funcionário está desativado nessa data: lançamentos só são aceitos com o banco ativo.';
  END IF;
END
;;

DROP TRIGGER IF EXISTS banco_lancamento_conferido
;;
CREATE TRIGGER banco_lancamento_conferido BEFORE INSERT ON banco_lancamento FOR EACH ROW
  CALL banco_lancamento_conferir(NEW.codigofuncionario, NEW.data)
;;

DROP TRIGGER IF EXISTS banco_lancamento_alteracao_conferida
;;
CREATE TRIGGER banco_lancamento_alteracao_conferida BEFORE UPDATE ON banco_lancamento
  FOR EACH ROW
  CALL banco_lancamento_conferir(NEW.codigofuncionario, NEW.data)
;;

-- The journal: every change of these tables leaves its row, like the punches' own.

DROP TRIGGER IF EXISTS ponto_registro_horario_inclusao
;;
CREATE TRIGGER ponto_registro_horario_inclusao AFTER INSERT ON horario FOR EACH ROW
  CALL ponto_registrar('horario_incluido', 0, NULL, NULL, NULL, NULL, NULL, NULL,
                       JSON_OBJECT('codigo', NEW.codigo, 'descricao', NEW.descricao,
                                   'seg', NEW.seg, 'ter', NEW.ter, 'qua', NEW.qua,
                                   'qui', NEW.qui, 'sex', NEW.sex, 'sab', NEW.sab,
                                   'dom', NEW.dom))
;;

DROP TRIGGER IF EXISTS ponto_registro_horario_alteracao
;;
CREATE TRIGGER ponto_registro_horario_alteracao AFTER UPDATE ON horario FOR EACH ROW
BEGIN
  IF NOT (OLD.codigo <=> NEW.codigo AND OLD.descricao <=> NEW.descricao AND OLD.seg <=> NEW.seg
          AND OLD.ter <=> NEW.ter AND OLD.qua <=> NEW.qua AND OLD.qui <=> NEW.qui
          AND OLD.sex <=> NEW.sex AND OLD.sab <=> NEW.sab AND OLD.dom <=> NEW.dom) THEN
    CALL ponto_registrar('horario_alterado', 0, NULL, NULL, NULL, NULL, NULL,
                         JSON_OBJECT('codigo', OLD.codigo, 'descricao', OLD.descricao,
                                     'seg', OLD.seg, 'ter', OLD.ter, 'qua', OLD.qua,
                                     'qui', OLD.qui, 'sex', OLD.sex, 'sab', OLD.sab,
                                     'dom', OLD.dom),
                         JSON_OBJECT('codigo', NEW.codigo, 'descricao', NEW.descricao,
                                     'seg', NEW.seg, 'ter', NEW.ter, 'qua', NEW.qua,
                                     'qui', NEW.qui, 'sex', NEW.sex, 'sab', NEW.sab,
                                     'dom', NEW.dom));
  END IF;
END
;;

DROP TRIGGER IF EXISTS ponto_registro_horario_exclusao
;;
CREATE TRIGGER ponto_registro_horario_exclusao AFTER DELETE ON horario FOR EACH ROW
  CALL ponto_registrar('horario_excluido', 0, NULL, NULL, NULL, NULL, NULL,
                       JSON_OBJECT('codigo', OLD.codigo, 'descricao', OLD.descricao,
                                   'seg', OLD.seg, 'ter', OLD.ter, 'qua', OLD.qua,
                                   'qui', OLD.qui, 'sex', OLD.sex, 'sab', OLD.sab,
                                   'dom', OLD.dom),
                       NULL)
;;

DROP TRIGGER IF EXISTS ponto_registro_horario_funcionario_inclusao
;;
CREATE TRIGGER ponto_registro_horario_funcionario_inclusao AFTER INSERT ON horario_funcionario
  FOR EACH ROW
  CALL ponto_registrar('horario_atribuido', 0, NULL, NULL, NULL, NEW.codigofuncionario, NULL,
                       NULL, JSON_OBJECT('desde', NEW.desde, 'horario', NEW.horario))
;;

DROP TRIGGER IF EXISTS ponto_registro_horario_funcionario_alteracao
;;
CREATE TRIGGER ponto_registro_horario_funcionario_alteracao AFTER UPDATE ON horario_funcionario
  FOR EACH ROW
BEGIN
  IF NOT (OLD.codigofuncionario <=> NEW.codigofuncionario AND OLD.desde <=> NEW.desde
          AND OLD.horario <=> NEW.horario) THEN
    CALL ponto_registrar('horario_atribuido', 0, NULL, NULL, NULL, NEW.codigofuncionario, NULL,
                         JSON_OBJECT('codigofuncionario', OLD.codigofuncionario,
                                     'desde', OLD.desde, 'horario', OLD.horario),
                         JSON_OBJECT('desde', NEW.desde, 'horario', NEW.horario));
  END IF;
END
;;

DROP TRIGGER IF EXISTS ponto_registro_horario_funcionario_exclusao
;;
CREATE TRIGGER ponto_registro_horario_funcionario_exclusao AFTER DELETE ON horario_funcionario
  FOR EACH ROW
  CALL ponto_registrar('horario_desatribuido', 0, NULL, NULL, NULL, OLD.codigofuncionario,
                       NULL, JSON_OBJECT('desde', OLD.desde, 'horario', OLD.horario), NULL)
;;

DROP TRIGGER IF EXISTS ponto_registro_banco_horas_inclusao
;;
CREATE TRIGGER ponto_registro_banco_horas_inclusao AFTER INSERT ON banco_horas FOR EACH ROW
  CALL ponto_registrar(IF(NEW.ativo, 'banco_ativado', 'banco_desativado'), 0, NULL, NULL, NULL,
                       NEW.codigofuncionario, NULL, NULL,
                       JSON_OBJECT('desde', NEW.desde, 'ativo', NEW.ativo))
;;

DROP TRIGGER IF EXISTS ponto_registro_banco_horas_alteracao
;;
CREATE TRIGGER ponto_registro_banco_horas_alteracao AFTER UPDATE ON banco_horas FOR EACH ROW
BEGIN
  IF NOT (OLD.codigofuncionario <=> NEW.codigofuncionario AND OLD.desde <=> NEW.desde
          AND OLD.ativo <=> NEW.ativo) THEN
    CALL ponto_registrar(IF(NEW.ativo, 'banco_ativado', 'banco_desativado'), 0, NULL, NULL,
                         NULL, NEW.codigofuncionario, NULL,
                         JSON_OBJECT('codigofuncionario', OLD.codigofuncionario,
                                     'desde', OLD.desde, 'ativo', OLD.ativo),
                         JSON_OBJECT('desde', NEW.desde, 'ativo', NEW.ativo));
  END IF;
END
;;

DROP TRIGGER IF EXISTS ponto_registro_banco_horas_exclusao
;;
CREATE TRIGGER ponto_registro_banco_horas_exclusao AFTER DELETE ON banco_horas FOR EACH ROW
  CALL ponto_registrar('banco_situacao_excluida', 0, NULL, NULL, NULL, OLD.codigofuncionario,
                       NULL, JSON_OBJECT('desde', OLD.desde, 'ativo', OLD.ativo), NULL)
;;

DROP TRIGGER IF EXISTS ponto_registro_banco_lancamento_inclusao
;;
CREATE TRIGGER ponto_registro_banco_lancamento_inclusao AFTER INSERT ON banco_lancamento
  FOR EACH ROW
  CALL ponto_registrar('lancamento_incluido', 0, NULL, NULL, NULL, NEW.codigofuncionario, NULL,
                       NULL,
                       JSON_OBJECT('id', NEW.id, 'data', NEW.data, 'minutos', NEW.minutos,
                                   'motivo', NEW.motivo))
;;

DROP TRIGGER IF EXISTS ponto_registro_banco_lancamento_alteracao
;;
CREATE TRIGGER ponto_registro_banco_lancamento_alteracao AFTER UPDATE ON banco_lancamento
  FOR EACH ROW
BEGIN
  IF NOT (OLD.id <=> NEW.id AND OLD.codigofuncionario <=> NEW.codigofuncionario
          AND OLD.data <=> NEW.data AND OLD.minutos <=> NEW.minutos
          AND OLD.motivo <=> NEW.motivo) THEN
    CALL ponto_registrar('lancamento_alterado', 0, NULL, NULL, NULL,
                         NEW.codigofuncionario, NULL,
                         JSON_OBJECT('id', OLD.id, 'codigofuncionario', OLD.codigofuncionario,
                                     'data', OLD.data, 'minutos', OLD.minutos,
                                     'motivo', OLD.motivo),
                         JSON_OBJECT('id', NEW.id, 'data', NEW.data, 'minutos', NEW.minutos,
                                     'motivo', NEW.motivo));
  END IF;
END
;;

DROP TRIGGER IF EXISTS ponto_registro_banco_lancamento_exclusao
;;
CREATE TRIGGER ponto_registro_banco_lancamento_exclusao AFTER DELETE ON banco_lancamento
  FOR EACH ROW
  CALL ponto_registrar('lancamento_excluido', 0, NULL, NULL, NULL, OLD.codigofuncionario,
                       NULL,
                       JSON_OBJECT('id', OLD.id, 'data', OLD.data, 'minutos', OLD.minutos,
                                   'motivo', OLD.motivo),
                       NULL)
;;

DROP TRIGGER IF EXISTS ponto_registro_feriado_inclusao
;;
CREATE TRIGGER ponto_registro_feriado_inclusao AFTER INSERT ON feriado FOR EACH ROW
  CALL ponto_registrar('feriado_incluido', 0, NULL, NULL, NULL, NULL, NULL, NULL,
                       JSON_OBJECT('data', NEW.data, 'descricao', NEW.descricao))
;;

DROP TRIGGER IF EXISTS ponto_registro_feriado_alteracao
;;
CREATE TRIGGER ponto_registro_feriado_alteracao AFTER UPDATE ON feriado FOR EACH ROW
BEGIN
  IF NOT (OLD.data <=> NEW.data AND OLD.descricao <=> NEW.descricao) THEN
    CALL ponto_registrar('feriado_alterado', 0, NULL, NULL, NULL, NULL, NULL,
                         JSON_OBJECT('data', OLD.data, 'descricao', OLD.descricao),
                         JSON_OBJECT('data', NEW.data, 'descricao', NEW.descricao));
  END IF;
END
;;

DROP TRIGGER IF EXISTS ponto_registro_feriado_exclusao
;;
CREATE TRIGGER ponto_registro_feriado_exclusao AFTER DELETE ON feriado FOR EACH ROW
  CALL ponto_registrar('feriado_excluido', 0, NULL, NULL, NULL, NULL, NULL,
                       JSON_OBJECT('data', OLD.data, 'descricao', OLD.descricao), NULL)
;;

DELIMITER ;
