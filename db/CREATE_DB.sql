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

-- ---------------------------------------------------------------------------
-- Articles: properties and their values, families and subfamilies, levies.

-- Properties along which the variants of an article differ. The flags hold
-- 1 or 0 (true only for 1).
CREATE TABLE PROPIEDAD (
  PROPIEDAD_ VARCHAR(8) NOT NULL,
  NOMBRE VARCHAR(40),
  DESCRIPCION VARCHAR(100),
  VALORESVARIABLES SMALLINT DEFAULT 0,
  VALORESNUMERICOS SMALLINT DEFAULT 0,
  VALORESDINAMICOS SMALLINT DEFAULT 0,
  VALORESFECHA SMALLINT DEFAULT 0,
  VALORESFECHACAD SMALLINT DEFAULT 0,
  IMAGEN VARCHAR(255),
  CONTADOR_GA INTEGER DEFAULT 1,
  MASCARA_GA VARCHAR(40),
  NUMDIGITCONTADOR SMALLINT DEFAULT 4,
  CONSTRAINT PK_PROPIEDAD PRIMARY KEY (PROPIEDAD_)
);

-- The values of a property, listed in ORDEN order.
CREATE TABLE VALOR_PROP (
  PROPIEDAD_ VARCHAR(8) NOT NULL,
  VALOR VARCHAR(40) NOT NULL,
  DESCRIPCION VARCHAR(100),
  ORDEN SMALLINT DEFAULT 1,
  VALCOMBINABLE SMALLINT DEFAULT 0,
  CONSTRAINT PK_VALOR_PROP PRIMARY KEY (PROPIEDAD_, VALOR)
);

-- The property values of each stored variant of an article.
CREATE TABLE DESG_PROP_VAL (
  PROPIEDAD_ VARCHAR(8) NOT NULL,
  VALOR_ VARCHAR(40) NOT NULL,
  DESGLOSE_ INTEGER NOT NULL,
  ARTICULO_ VARCHAR(14) NOT NULL,
  CONSTRAINT PK_DESG_PROP_VAL PRIMARY KEY (ARTICULO_, DESGLOSE_, PROPIEDAD_)
);

-- Families; inserted naming no columns, in this order.
CREATE TABLE FAMILIA (
  FAMILIA_ VARCHAR(3) NOT NULL,
  NOMBRE VARCHAR(40),
  CTACON VARCHAR(20),
  CTACON_COMPRAS VARCHAR(20),
  CONSTRAINT PK_FAMILIA PRIMARY KEY (FAMILIA_)
);

-- Subfamilies. A subfamily without family stores an empty family code, so
-- FAMILIA_ refers to FAMILIA without a foreign key.
CREATE TABLE SUBFAMILIA (
  SUBFAMILIA_ VARCHAR(4) NOT NULL,
  FAMILIA_ VARCHAR(3),
  NOMBRE VARCHAR(40),
  CTACON VARCHAR(20),
  CTACON_COMPRAS VARCHAR(20),
  FORMULASTOCK VARCHAR(255),
  CONSTRAINT PK_SUBFAMILIA PRIMARY KEY (SUBFAMILIA_)
);

-- The properties that apply to the articles of a subfamily.
CREATE TABLE SUBF_PROP (
  SUBFAMILIA_ VARCHAR(4) NOT NULL,
  PROPIEDAD_ VARCHAR(8) NOT NULL,
  CONSTRAINT PK_SUBF_PROP PRIMARY KEY (SUBFAMILIA_, PROPIEDAD_)
);

-- Levies some articles carry besides VAT. The two VAT columns hold an IVA_
-- number or NULL.
CREATE TABLE TASAS (
  TASA_ INTEGER NOT NULL,
  NOMBRE_TASA VARCHAR(50),
  IVAVENTA_TASA_ INTEGER,
  IVACOMPRA_TASA_ INTEGER,
  PORCENTAJE_TASA DOUBLE PRECISION,
  IMPORTE_TASA DOUBLE PRECISION,
  TASA_INCLUIDA CHAR(1),
  CCVENTA_TASA VARCHAR(20),
  CCCOMPRA_TASA VARCHAR(20),
  CONSTRAINT PK_TASAS PRIMARY KEY (TASA_)
);

-- The programs delete a property or a subfamily by its own row only. Their
-- values and links go with them here, so that a property or subfamily later
-- created under the same code does not inherit them. Values are matched on
-- the trimmed code, as the programs match them, while no other property
-- still answers to that code.
SET TERM ^ ;

CREATE TRIGGER PROPIEDAD_AD FOR PROPIEDAD
ACTIVE AFTER DELETE POSITION 0
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM PROPIEDAD P
                  WHERE TRIM(P.PROPIEDAD_) = TRIM(OLD.PROPIEDAD_))) THEN
    DELETE FROM VALOR_PROP WHERE TRIM(PROPIEDAD_) = TRIM(OLD.PROPIEDAD_);
END^

CREATE TRIGGER SUBFAMILIA_AD FOR SUBFAMILIA
ACTIVE AFTER DELETE POSITION 0
AS
BEGIN
  DELETE FROM SUBF_PROP WHERE SUBFAMILIA_ = OLD.SUBFAMILIA_;
END^

SET TERM ; ^

-- Users of the ERP. This program accepts only the administrator account
-- ("kelpo") from here. PASS keeps the form the ERP's own programs read.
CREATE TABLE USR (
  LOGIN VARCHAR(30) NOT NULL,
  PASS VARCHAR(30),
  USRTAGID VARCHAR(50),
  CONSTRAINT PK_USR PRIMARY KEY (LOGIN)
);

-- Salespeople, who log in with a login and password of their own and carry a
-- profile of rights. Only the columns the login needs so far.
CREATE TABLE VENDEDOR (
  VENDEDOR_ VARCHAR(10) NOT NULL,
  NOMBRE VARCHAR(60),
  LOGIN VARCHAR(30),
  PASS VARCHAR(30),
  USRTAGID VARCHAR(50),
  PERFIL_ VARCHAR(8),
  FECHABAJA TIMESTAMP,
  CONSTRAINT PK_VENDEDOR PRIMARY KEY (VENDEDOR_)
);

-- Profiles of rights, the catalogue of rights and each profile's values.
CREATE TABLE PERFIL (
  PERFIL_ VARCHAR(8) NOT NULL,
  NOMBRE VARCHAR(60),
  CONSTRAINT PK_PERFIL PRIMARY KEY (PERFIL_)
);

CREATE TABLE PERMISO (
  PERMISO_ VARCHAR(30) NOT NULL,
  NOMBRE VARCHAR(60),
  DESCRIPCION VARCHAR(255),
  CATEGORIA VARCHAR(30),
  VALORACTIVO INTEGER,
  CONSTRAINT PK_PERMISO PRIMARY KEY (PERMISO_)
);

-- The programs add a right missing from the catalogue when they see this
-- constraint's name in the error, so the name is part of the contract.
-- PERFIL_ has no foreign key: a salesperson without profile has values under
-- the empty code.
CREATE TABLE PERF_PERM (
  PERFIL_ VARCHAR(8) NOT NULL,
  PERMISO_ VARCHAR(30) NOT NULL,
  VALOR INTEGER,
  CONSTRAINT PK_PERF_PERM PRIMARY KEY (PERFIL_, PERMISO_),
  CONSTRAINT PERF_PERM_PERMISO FOREIGN KEY (PERMISO_) REFERENCES PERMISO (PERMISO_)
);
