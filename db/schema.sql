-- Tables of the time clock. Safe to load again on an existing database.
-- Every statement of the program names the tables in lower case, as here, so the server may
-- compare table names with or without case (any lower_case_table_names).

CREATE TABLE IF NOT EXISTS ponto (
  id                INT NOT NULL AUTO_INCREMENT,
  codigofuncionario DOUBLE NULL,
  nomefuncionario   VARCHAR(50) NULL,
  data              DATE NULL,
  hora              TIME NULL,
  foto              LONGBLOB NULL,
  c                 DOUBLE NULL,
  senha             VARCHAR(50) NULL,
  -- Kept by the server: time of insertion, moved forward by every change.
  dataprocessamento TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY ponto_data_senha (data, senha),
  KEY ponto_funcionario_data (codigofuncionario, data)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS funcionario (
  CodigoFuncionario INT NOT NULL AUTO_INCREMENT,
  NomeFuncionario   VARCHAR(50) NULL,
  Foto              LONGBLOB NULL,
  senha             VARCHAR(5) NULL,
  Ativo             CHAR(1) NULL,
  PRIMARY KEY (CodigoFuncionario),
  KEY funcionario_senha (senha),
  KEY funcionario_ativo_nome (Ativo, NomeFuncionario)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The day sheet: emptied and filled again by every build.
CREATE TABLE IF NOT EXISTS pontocontadortemp (
  id                INT NOT NULL AUTO_INCREMENT,
  codigofuncionario DOUBLE NULL,
  nomefuncionario   VARCHAR(50) NULL,
  data              DATE NULL,
  hora              TIME NULL,
  hora01            TIME NULL,
  hora02            TIME NULL,
  hora03            TIME NULL,
  totalhoras        TIME NULL,
  c                 DOUBLE NULL,
  foto              LONGBLOB NULL,
  senha             VARCHAR(50) NULL,
  dataprocessamento DATETIME NULL,
  PRIMARY KEY (id),
  KEY pontocontadortemp_funcionario (codigofuncionario)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS configuracao (
  Nome            VARCHAR(50) NULL,
  Endereco        VARCHAR(50) NULL,
  Bairro          VARCHAR(40) NULL,
  Cidade          VARCHAR(40) NULL,
  Estado          VARCHAR(2) NULL,
  Cep             VARCHAR(8) NULL,
  Tel1            VARCHAR(15) NULL,
  Tel2            VARCHAR(15) NULL,
  Fax             VARCHAR(15) NULL,
  Email           VARCHAR(50) NULL,
  Setor           VARCHAR(50) NULL,
  Cpf             VARCHAR(14) NULL,
  Cnpj            VARCHAR(15) NULL,
  Insc            VARCHAR(15) NULL,
  NomeResponsavel VARCHAR(50) NULL,
  Email02         VARCHAR(50) NULL,
  Controle        INT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS setup_i (
  Codigo             INT NOT NULL AUTO_INCREMENT,
  USUARIO            VARCHAR(15) NULL,
  setor              VARCHAR(15) NULL,
  SENHA              VARCHAR(15) NULL,
  contrasenha        VARCHAR(15) NULL,
  CODFUN             VARCHAR(3) NULL,
  CLI  VARCHAR(8) NULL, FOR_ VARCHAR(8) NULL, FUN  VARCHAR(8) NULL, DEP  VARCHAR(8) NULL,
  FIL  VARCHAR(8) NULL, REC  VARCHAR(8) NULL, SUB  VARCHAR(8) NULL, GRU  VARCHAR(8) NULL,
  GRI  VARCHAR(8) NULL, ORC  VARCHAR(8) NULL, ENT  VARCHAR(8) NULL, PRO  VARCHAR(8) NULL,
  TRF  VARCHAR(8) NULL, CMO  VARCHAR(8) NULL, BAI  VARCHAR(8) NULL, CMOC VARCHAR(8) NULL,
  TCO  VARCHAR(8) NULL, CAI  VARCHAR(8) NULL, CPG  VARCHAR(8) NULL, CHQ  VARCHAR(8) NULL,
  TSF  VARCHAR(8) NULL, TFS  VARCHAR(8) NULL, RFS  VARCHAR(8) NULL, UTI  VARCHAR(8) NULL,
  NomeMaquinaLogado  VARCHAR(255) NULL,
  SerieMaquinaLogado VARCHAR(255) NULL,
  IPMaquinaLogado    VARCHAR(255) NULL,
  DataHoraLogado     DATETIME NULL,
  NumCaixaLogado     VARCHAR(50) NULL,
  apelido            VARCHAR(50) NULL,
  PRIMARY KEY (Codigo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS filial (
  Codigofilial INT NULL,
  Nomefilial   VARCHAR(50) NULL,
  Obs          TEXT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row per employee, written by every punch of that employee before it counts the day's
-- punches: the row lock makes the count and the insert one step per employee, on one server
-- and on a cluster (a write conflicts at commit on every node; a named lock is one node's).
CREATE TABLE IF NOT EXISTS ponto_vez (
  CodigoFuncionario INT NOT NULL,
  vezes             BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (CodigoFuncionario)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Each punch attempt by the token the workstation made for it, with its outcome and punch:
-- an attempt sent again after a lost answer gets the first answer and stores nothing. No key
-- is kept here; no account of the program reads it.
CREATE TABLE IF NOT EXISTS ponto_tentativa (
  ficha     CHAR(32) CHARACTER SET ascii NOT NULL,
  momento   DATETIME NOT NULL,
  resultado INT NOT NULL,
  id        INT NULL,
  PRIMARY KEY (ficha),
  KEY ponto_tentativa_momento (momento)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Every punch attempt by the client host the server saw, for the limit on guessing and for
-- later reports: never the key. No account of the program reads it.
CREATE TABLE IF NOT EXISTS ponto_acesso (
  id        BIGINT NOT NULL AUTO_INCREMENT,
  host      VARCHAR(255) NOT NULL,
  momento   DATETIME NOT NULL,
  resultado INT NOT NULL,
  -- 1 on the unknown key that reached the limit: the host is refused for a minute from it.
  bloqueou  TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ponto_acesso_host (host, momento)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The employer's identification for the legal files: one row. A CNO or a CAEPF, not both.
CREATE TABLE IF NOT EXISTS empresa (
  id                 TINYINT NOT NULL DEFAULT 1,
  tipo               TINYINT NOT NULL,  -- 1 CNPJ, 2 CPF
  documento          VARCHAR(14) NOT NULL,
  cno                VARCHAR(12) NULL,
  caepf              VARCHAR(14) NULL,
  razao_social       VARCHAR(150) NOT NULL,
  local_trabalho     VARCHAR(100) NOT NULL,
  inpi               VARCHAR(17) NULL,
  desenvolvedor_tipo TINYINT NOT NULL,  -- 1 CNPJ, 2 CPF
  desenvolvedor      VARCHAR(14) NOT NULL,
  desenvolvedor_nome VARCHAR(150) NULL,  -- the developer's name or legal name (AEJ record 08)
  PRIMARY KEY (id),
  CONSTRAINT empresa_uma_linha CHECK (id = 1),
  CONSTRAINT empresa_tipo CHECK (tipo IN (1, 2) AND desenvolvedor_tipo IN (1, 2)),
  CONSTRAINT empresa_cno_ou_caepf CHECK (cno IS NULL OR caepf IS NULL)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- An employee's documents for the legal files, beside the registry's own row.
CREATE TABLE IF NOT EXISTS funcionario_identificacao (
  codigofuncionario INT NOT NULL,
  cpf               CHAR(11) CHARACTER SET ascii NULL,
  admissao          DATE NULL,
  cargo             VARCHAR(60) NULL,
  PRIMARY KEY (codigofuncionario),
  UNIQUE KEY funcionario_identificacao_cpf (cpf)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A supervisor's CPF, by the account's name: the "person responsible" of what that account
-- changes. Kept by the server's administrator.
CREATE TABLE IF NOT EXISTS supervisor_identificacao (
  conta VARCHAR(80) NOT NULL,
  cpf   CHAR(11) CHARACTER SET ascii NOT NULL,
  PRIMARY KEY (conta)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row, written by every day-sheet build in the transaction that replaces the rows of
-- pontocontadortemp: two builds on one server take turns at it, and on a cluster the second
-- to commit meets the first's write (a named lock holds on one node only) and is built again.
CREATE TABLE IF NOT EXISTS pontocontadortemp_vez (
  id  TINYINT NOT NULL,
  vez BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT IGNORE INTO pontocontadortemp_vez (id, vez) VALUES (1, 0);
