-- System database: the list of company databases and its settings.

-- Settings of the installation, laid out like the company's CONFIG.
CREATE TABLE CONFIG (
  SECTION VARCHAR(100) NOT NULL,
  OPTIONNAME VARCHAR(100) NOT NULL,
  OPTIONVALUE VARCHAR(4000),
  CONSTRAINT PK_CONFIG PRIMARY KEY (SECTION, OPTIONNAME)
);

-- The company databases the chooser offers, in the user's order (ORDEN).
-- PREFIJOCFG names the company's two INI files and its "Formatos BD" folder.
-- It carries no unique constraint: the ERP's own programs have written
-- repeated numbers, and the numbering copes with them.
CREATE TABLE CONEXIONBD (
  ID INTEGER NOT NULL,
  DESCRIPCION VARCHAR(60),
  IP VARCHAR(100),
  PORT INTEGER,
  PATH VARCHAR(255),
  PREFIJOCFG INTEGER,
  LOGOEMPRESA BLOB SUB_TYPE 0,
  ORDEN INTEGER,
  CONSTRAINT PK_CONEXIONBD PRIMARY KEY (ID)
);
