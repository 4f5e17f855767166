-- Company database: tables, generators and stored functions.
-- Run on a database created with DEFAULT CHARACTER SET WIN1252. Every issue
-- appends the tables, generators and triggers its business objects use below
-- the stored functions.

-- STRLEN and SUBSTR are the string functions the programs call in their SQL
-- (next free codes among others). Firebird 3 has neither, so they are PSQL
-- functions here. Both count characters, not bytes, and keep trailing blanks:
-- STRLEN('ABC ') = 4. SUBSTR takes a start (from 1) and a length:
-- SUBSTR('ABCDEF', 2, 3) = 'BCD'.
SET TERM ^ ;

CREATE FUNCTION STRLEN (TEXTO VARCHAR(8191) CHARACTER SET WIN1252)
RETURNS INTEGER
DETERMINISTIC
AS
BEGIN
  RETURN CHAR_LENGTH(TEXTO);
END^

CREATE FUNCTION SUBSTR (
  TEXTO VARCHAR(8191) CHARACTER SET WIN1252,
  INICIO INTEGER,
  LONGITUD INTEGER)
RETURNS VARCHAR(8191) CHARACTER SET WIN1252
DETERMINISTIC
AS
BEGIN
  IF (TEXTO IS NULL OR INICIO IS NULL OR LONGITUD IS NULL) THEN
    RETURN NULL;
  -- A start before the first character only shortens what is taken.
  IF (INICIO < 1) THEN
  BEGIN
    LONGITUD = LONGITUD + INICIO - 1;
    INICIO = 1;
  END
  IF (LONGITUD <= 0) THEN
    RETURN '';
  RETURN SUBSTRING(TEXTO FROM INICIO FOR LONGITUD);
END^

SET TERM ; ^

-- Settings of the company, one row per section and option name. The ERP's
-- programs find a row without regard to case; the key keeps two workstations
-- from appending the same setting twice.
CREATE TABLE CONFIG (
  SECTION VARCHAR(100) NOT NULL,
  OPTIONNAME VARCHAR(100) NOT NULL,
  OPTIONVALUE VARCHAR(4000),
  CONSTRAINT PK_CONFIG PRIMARY KEY (SECTION, OPTIONNAME)
);

-- Terminal profiles, referred to by the terminals' configuration.
CREATE TABLE PERFIL_TERM (
  PERFIL_ VARCHAR(10) NOT NULL,
  DESCPERFIL VARCHAR(100),
  CONSTRAINT PK_PERFIL_TERM PRIMARY KEY (PERFIL_)
);

-- ---------------------------------------------------------------------------
-- Articles: VAT types, units, brands.

-- VAT types: percentages as plain numbers (21 for 21 %). The program inserts
-- rows naming no columns, so the column order is part of the contract.
CREATE TABLE IVA (
  IVA_ INTEGER NOT NULL,
  IVA DOUBLE PRECISION,
  REC DOUBLE PRECISION,
  CONSTRAINT PK_IVA PRIMARY KEY (IVA_)
);

-- Units of measure; inserted naming no columns, in this order.
CREATE TABLE MAGNITUD (
  MAGNITUD_ VARCHAR(2) NOT NULL,
  DESCRIPCION VARCHAR(40),
  SEXAGESIMAL CHAR(1),
  PORCAJAS CHAR(1),
  CONSTRAINT PK_MAGNITUD PRIMARY KEY (MAGNITUD_)
);

CREATE TABLE MARCA (
  MARCA_ VARCHAR(8) NOT NULL,
  MARCA VARCHAR(40),
  DESCRIPCION VARCHAR(100),
  CONSTRAINT PK_MARCA PRIMARY KEY (MARCA_)
);

-- Articles. Packs, vouchers and set menus take their codes from here too.
CREATE TABLE ARTICULO (
  ARTICULO_ VARCHAR(14) NOT NULL,
  CONSTRAINT PK_ARTICULO PRIMARY KEY (ARTICULO_)
);
