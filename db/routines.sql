-- Routines of the time clock, run with the rights of the account that installs them (SQL
-- SECURITY DEFINER): the program's accounts may call them, and read no password themselves.
-- Loaded by `ponto-admin instalar` after schema.sql; safe to load again. Statements end with
-- a line holding ";;" (the mariadb client reads the file as it is, after DELIMITER).
DELIMITER ;;

DROP PROCEDURE IF EXISTS ponto_bater
;;
-- One punch: the typed text in, the outcome, the day's list of the key and the new punch's
-- photo out, in one round trip. Outcome: 0 blank, 1 four punches today already, 2 no
-- employee or two with the password, 3 stored.
CREATE PROCEDURE ponto_bater(IN digitado VARCHAR(255) CHARACTER SET utf8mb4)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE zona VARCHAR(64) DEFAULT @@session.time_zone;
  DECLARE momento DATETIME;
  DECLARE chave VARCHAR(255) CHARACTER SET utf8mb4;
  DECLARE batidas, achados, qual, novo, resultado INT DEFAULT 0;
  IF digitado IS NULL OR CHAR_LENGTH(digitado) = 0 THEN
    -- Blanks alone pass this test and look up the empty key.
    SELECT 0 AS resultado;
  ELSE
    -- The server's clock in the server's zone: NOW() and CURDATE() follow the session's
    -- SET timestamp and SET time_zone, which any client may send; SYSDATE() reads the clock.
    SET time_zone = @@global.time_zone;
    SET momento = SYSDATE();
    SET time_zone = zona;
    SET chave = REGEXP_REPLACE(digitado, '^[\\x{00}-\\x{20}]+|[\\x{00}-\\x{20}]+$', '');
    SELECT COUNT(*) INTO batidas FROM ponto WHERE data = DATE(momento) AND senha = chave;
    IF batidas >= 4 THEN
      SET resultado = 1;
    ELSE
      SELECT COUNT(*), MIN(CodigoFuncionario) INTO achados, qual
        FROM funcionario WHERE senha = chave;
      SET resultado = 2;
      IF achados = 1 THEN
        -- The photo is copied here, so it never travels to the workstation and back.
        SET @ponto_origem = 'terminal';
        INSERT INTO ponto (codigofuncionario, nomefuncionario, foto, data, hora, c, senha)
          SELECT CodigoFuncionario, LEFT(NomeFuncionario, 50), Foto, DATE(momento),
                 TIME(momento), 1, chave
            FROM funcionario WHERE CodigoFuncionario = qual;
        IF ROW_COUNT() = 1 THEN
          SET resultado = 3, novo = LAST_INSERT_ID();
        END IF;
      END IF;
    END IF;
    SELECT resultado, DATE(momento) AS data, chave, novo AS id;
    SELECT id, codigofuncionario, nomefuncionario, data, c, dataprocessamento, hora
      FROM ponto WHERE data = DATE(momento) AND senha = chave;
    SELECT id, foto FROM ponto WHERE id = novo;
  END IF;
END
;;

DROP PROCEDURE IF EXISTS ponto_lista
;;
-- The terminal's re-reading of the punches of one key and date, without photos: each photo
-- travels once, read by the punch's id.
CREATE PROCEDURE ponto_lista(IN chave VARCHAR(255) CHARACTER SET utf8mb4, IN dia DATE)
  READS SQL DATA SQL SECURITY DEFINER
BEGIN
  SELECT id, codigofuncionario, nomefuncionario, data, c, dataprocessamento, hora
    FROM ponto WHERE data = dia AND senha = chave;
END
;;

DROP PROCEDURE IF EXISTS ponto_inserir
;;
-- A punch typed into the correction grid: the employee's code, name and password copied on
-- the server, c 1, no photo. Gives the rows stored (0 when nobody has the code) and the key.
CREATE PROCEDURE ponto_inserir(IN qual DOUBLE, IN dia DATE, IN horario TIME)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  -- A mark included, never an original one, whatever the session set.
  SET @ponto_origem = NULL;
  INSERT INTO ponto (codigofuncionario, nomefuncionario, senha, c, data, hora)
    SELECT CodigoFuncionario, LEFT(NomeFuncionario, 50), senha, 1, dia, horario
      FROM funcionario WHERE CodigoFuncionario = qual;
  SELECT ROW_COUNT() AS gravadas, LAST_INSERT_ID() AS id;
END
;;

DROP FUNCTION IF EXISTS funcionario_senha_usada
;;
-- Whether another employee holds the password, in the column's comparison.
CREATE FUNCTION funcionario_senha_usada(candidata VARCHAR(255) CHARACTER SET utf8mb4,
                                        exceto INT)
  RETURNS INT READS SQL DATA SQL SECURITY DEFINER
  RETURN EXISTS (SELECT 1 FROM funcionario
                  WHERE senha = candidata AND CodigoFuncionario <> exceto)
;;

DROP FUNCTION IF EXISTS funcionario_versao
;;
-- Every column of an employee as one value compared by bytes: a save writes only over the
-- row it read. A change of case in the password, or of the photo, changes it too; a
-- column's NULL differs from its empty text.
CREATE FUNCTION funcionario_versao(qual INT)
  RETURNS CHAR(64) CHARACTER SET ascii READS SQL DATA SQL SECURITY DEFINER
  RETURN (SELECT SHA2(CONCAT(IFNULL(CONCAT('1', NomeFuncionario), '0'), 0x1F,
                             IFNULL(CONCAT('1', senha), '0'), 0x1F,
                             IFNULL(CONCAT('1', Ativo), '0'), 0x1F,
                             IFNULL(MD5(Foto), '0')), 256)
            FROM funcionario WHERE CodigoFuncionario = qual)
;;

DROP FUNCTION IF EXISTS funcionario_situacao
;;
-- What the registry's list tells of a password without showing it: 1 none, 2 shared.
CREATE FUNCTION funcionario_situacao(qual INT)
  RETURNS INT READS SQL DATA SQL SECURITY DEFINER
  RETURN (SELECT (IFNULL(f.senha, '') = '') +
                 2 * EXISTS (SELECT 1 FROM funcionario o WHERE o.senha = f.senha
                                AND o.CodigoFuncionario <> f.CodigoFuncionario)
            FROM funcionario f WHERE f.CodigoFuncionario = qual)
;;

DELIMITER ;
