-- Routines of the time clock, run with the rights of the account that installs them (SQL
-- SECURITY DEFINER): the program's accounts may call them, and read no password themselves.
-- Loaded by `ponto-admin instalar` after schema.sql; safe to load again. Statements end with
-- a line holding ";;" (the mariadb client reads the file as it is, after DELIMITER).
DELIMITER ;;

DROP PROCEDURE IF EXISTS ponto_bater
;;
-- One punch attempt: the typed text and the attempt's token in; the outcome, the server's
-- moment, the day's list of the key, the new punch's photo and its receipt out, in one round
-- trip.
-- Outcome: 0 blank, 1 four punches today already, 2 no employee or two with the password,
-- 3 stored, 4 refused: ten unknown keys came from this client host within a minute. A token
-- already known gives the answer of its first call and stores nothing; a call whose token is
-- being answered elsewhere waits for that answer.
CREATE PROCEDURE ponto_bater(IN digitado VARCHAR(255) CHARACTER SET utf8mb4,
                             IN tentativa VARCHAR(64) CHARACTER SET ascii)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE zona VARCHAR(64) DEFAULT @@session.time_zone;
  DECLARE quando DATETIME;
  DECLARE chave VARCHAR(255) CHARACTER SET utf8mb4;
  DECLARE dia DATE;
  -- The client's host as the server saw the connection (USER(), not the definer's).
  DECLARE maquina VARCHAR(255) CHARACTER SET utf8mb4 DEFAULT SUBSTRING_INDEX(USER(), '@', -1);
  DECLARE marca CHAR(32) CHARACTER SET ascii;
  DECLARE batidas, achados, qual, novo, desfecho, desconhecidas INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    SET time_zone = zona;
    RESIGNAL;
  END;
  IF tentativa IS NULL OR tentativa NOT REGEXP '^[0-9a-fA-F]{32}$' THEN
    SIGNAL SQLSTATE '45000'
      SET MESSAGE_TEXT = 'ponto_bater: a tentativa deve ter 32 algarismos hexadecimais';
  END IF;
  SET marca = LOWER(tentativa);
  -- The server's clock in the server's zone: NOW() and CURDATE() follow the session's
  -- SET timestamp and SET time_zone, which any client may send; SYSDATE() reads the clock.
  SET time_zone = @@global.time_zone;
  IF digitado IS NULL OR CHAR_LENGTH(digitado) = 0 THEN
    -- Blanks alone pass this test and look up the empty key.
    SELECT 0 AS resultado, SYSDATE(3) AS servidor;
  ELSE
    SET chave = REGEXP_REPLACE(digitado, '^[\\x{00}-\\x{20}]+|[\\x{00}-\\x{20}]+$', '');
    -- Each statement reads what is committed when it runs: the count below sees a punch of the
    -- same employee committed while this call waited for the employee's row.
    SET TRANSACTION ISOLATION LEVEL READ COMMITTED;
    START TRANSACTION;
    -- A call with a token that another call holds waits here until that one ends.
    INSERT IGNORE INTO ponto_tentativa (ficha, momento, resultado)
      VALUES (marca, SYSDATE(), -1);
    IF ROW_COUNT() = 0 THEN
      SELECT t.resultado, t.id, t.momento INTO desfecho, novo, quando
        FROM ponto_tentativa t WHERE t.ficha = marca LOCK IN SHARE MODE;
      COMMIT;
      -- The first answer's list: that punch's key and date while it is there.
      SET dia = IFNULL((SELECT p.data FROM ponto p WHERE p.id = novo), DATE(quando));
      SET chave = IFNULL((SELECT p.senha FROM ponto p WHERE p.id = novo), chave);
    ELSE
      SET quando = SYSDATE();
      IF EXISTS (SELECT 1 FROM ponto_acesso a WHERE a.host = maquina AND a.bloqueou = 1
                    AND a.momento > quando - INTERVAL 1 MINUTE) THEN
        SET desfecho = 4;
      ELSE
        SELECT COUNT(*), MIN(CodigoFuncionario) INTO achados, qual
          FROM funcionario WHERE senha = chave;
        IF achados = 1 THEN
          -- The employee's row, locked until the commit: a second punch of the employee
          -- waits here, and counts after this one is stored.
          INSERT INTO ponto_vez (CodigoFuncionario, vezes) VALUES (qual, 1)
            ON DUPLICATE KEY UPDATE vezes = vezes + 1;
          SET quando = SYSDATE();
        END IF;
        SELECT COUNT(*) INTO batidas FROM ponto WHERE data = DATE(quando) AND senha = chave;
        IF batidas >= 4 THEN
          SET desfecho = 1;
        ELSE
          SET desfecho = 2;
          IF achados = 1 THEN
            SET @ponto_origem = 'terminal';
            -- The photo is copied here, so it never travels to the workstation and back.
            INSERT INTO ponto (codigofuncionario, nomefuncionario, foto, data, hora, c, senha)
              SELECT CodigoFuncionario, LEFT(NomeFuncionario, 50), Foto, DATE(quando),
                     TIME(quando), 1, chave
                FROM funcionario WHERE CodigoFuncionario = qual;
            IF ROW_COUNT() = 1 THEN
              SET desfecho = 3, novo = LAST_INSERT_ID();
            END IF;
          END IF;
        END IF;
      END IF;
      IF desfecho = 2 THEN
        SET desconhecidas = (SELECT COUNT(*) FROM ponto_acesso a WHERE a.host = maquina
                                AND a.resultado = 2 AND a.momento > quando - INTERVAL 1 MINUTE);
      END IF;
      INSERT INTO ponto_acesso (host, momento, resultado, bloqueou)
        VALUES (maquina, quando, desfecho, desfecho = 2 AND desconhecidas + 1 >= 10);
      UPDATE ponto_tentativa t SET t.momento = quando, t.resultado = desfecho, t.id = novo
        WHERE t.ficha = marca;
      COMMIT;
      SET dia = DATE(quando);
      -- Tokens are kept a day: a few old ones go with each new attempt. The punch is stored
      -- by now, so a failure here must not be told as the punch's.
      BEGIN
        DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
        DELETE FROM ponto_tentativa WHERE momento < SYSDATE() - INTERVAL 1 DAY LIMIT 10;
      END;
    END IF;
    SELECT desfecho AS resultado, dia AS data, chave, novo AS id, SYSDATE(3) AS servidor;
    IF desfecho IN (1, 2, 3) THEN
      SELECT id, codigofuncionario, nomefuncionario, data, c, dataprocessamento, hora
        FROM ponto WHERE data = dia AND senha = chave;
      SELECT id, foto FROM ponto WHERE id = novo;
      -- The new punch's receipt, as the journal recorded it in the punch's own transaction.
      SELECT nsr, data, hora, cpf, nomefuncionario, hash_afd, gravado_em FROM ponto_registro
       WHERE ponto_id = novo AND evento = 'marcacao_original' ORDER BY seq DESC LIMIT 1;
    END IF;
  END IF;
  SET time_zone = zona;
END
;;

DROP PROCEDURE IF EXISTS ponto_lista
;;
-- The terminal's re-reading of the punches of one key and date, without photos: each photo
-- travels once, read by the punch's id. Then the server's clock, which the terminal shows:
-- in the session's zone, which the program leaves as the server's (a session that changes it
-- only misleads its own clock; the punch reads the server's zone itself).
CREATE PROCEDURE ponto_lista(IN chave VARCHAR(255) CHARACTER SET utf8mb4, IN dia DATE)
  READS SQL DATA SQL SECURITY DEFINER
BEGIN
  SELECT id, codigofuncionario, nomefuncionario, data, c, dataprocessamento, hora
    FROM ponto WHERE data = dia AND senha = chave;
  SELECT SYSDATE(3) AS servidor;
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

DROP TRIGGER IF EXISTS funcionario_inativo_sem_senha
;;
-- An employee who is not active has no password: deactivating removes it, whichever program
-- does it, and a password comes back only with the employee's reactivation. The punches keep
-- the password they were made with.
CREATE TRIGGER funcionario_inativo_sem_senha BEFORE UPDATE ON funcionario FOR EACH ROW
BEGIN
  IF NOT (NEW.Ativo <=> 'S') THEN
    SET NEW.senha = NULL;
  END IF;
END
;;

DELIMITER ;
